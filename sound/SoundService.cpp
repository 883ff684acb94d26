/*
 * Forwards each call to the sound manager with preset arguments, after checking that the reference
 * still yields one.
 */
#include "sound/SoundService.h"

namespace Game {

SoundService::SoundService(Velto::SoundManager* manager) : soundManager(manager) {}

void SoundService::PlayBgm(const std::string& name, bool loop) {
    if (auto* manager = soundManager.Get()) manager->PlayBgm(name, 0.0f, loop, 0.5f, 0.0f, 0.0f, true);
}

void SoundService::PlaySe(const std::string& name, bool loop) {
    if (auto* manager = soundManager.Get()) manager->PlaySe(name, 0.0f, loop, true, 1.0f, 0.0f);
}

void SoundService::StopSe(const std::string& name) {
    if (auto* manager = soundManager.Get()) manager->StopSe(name, 0.0f);
}

void SoundService::SetMuted(bool muted) {
    auto* manager = soundManager.Get();
    if (!manager) return;
    manager->SetMuted(muted);
    // Unmuting has no counterpart to this: it passes the flag on and restarts nothing here.
    if (muted) manager->StopAll(true);
}

bool SoundService::IsMuted() const {
    const auto* manager = soundManager.Get();
    // False when the manager is gone, the same answer as for not muted.
    return manager && manager->Muted();
}

} // namespace Game
