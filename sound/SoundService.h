#pragma once
// Game::SoundService: the ISoundService of the game, forwarding to a
// Velto::SoundManager with fixed arguments. Every effect plays at 0 dB (plus
// the manager's volumes), restarts itself when already playing, and stops at
// the manager's next update. Calls do nothing once the manager is gone.

#include "engine/core/Ref.h"
#include "game/common/ISoundService.h"
#include "sound/SoundManager.h"

namespace Game {

class SoundService final : public ISoundService {
public:
    explicit SoundService(Velto::SoundManager* soundManager);

    void PlayBgm(const std::string& name, bool loop = false) override;
    void PlaySe(const std::string& name, bool loop = false) override;
    void StopSe(const std::string& name) override;
    void SetMuted(bool muted) override;
    [[nodiscard]] bool IsMuted() const override;

private:
    eng::Ref<Velto::SoundManager> soundManager;
};

} // namespace Game
