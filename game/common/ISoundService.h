#pragma once
// The game's sound service: plays music and effects by resource path.
// Registered in the ServiceLocator at start; gameplay reaches it through Game::Sound.

#include <string>

namespace Game {

class ISoundService {
public:
    virtual ~ISoundService() = default;
    virtual void PlayBgm(const std::string& name, bool loop = false) = 0;
    virtual void PlaySe(const std::string& name, bool loop = false) = 0;
    virtual void StopSe(const std::string& name) = 0;
    // Sound switched off: what plays stops and new requests are ignored
    // until it is switched on again (which restarts nothing by itself).
    virtual void SetMuted(bool muted) = 0;
    [[nodiscard]] virtual bool IsMuted() const = 0;
};

} // namespace Game
