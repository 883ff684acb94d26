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
};

} // namespace Game
