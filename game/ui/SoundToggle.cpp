/*
 * Flips the global mute flag on a click, then updates the icon and tells listeners; the flag lives
 * in Sound and is read afresh each time, so no copy here can go stale.
 */
#include "game/ui/SoundToggle.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "sound/Sound.h"

namespace Game {

void SoundToggle::DeclareFields(eng::FieldList<SoundToggle>& f) {
    f.Add("icon", &SoundToggle::icon);
    f.Add("soundOnSprite", &SoundToggle::soundOnSprite);
    f.Add("soundOffSprite", &SoundToggle::soundOffSprite);
}

void SoundToggle::OnCreate() {
    if (auto* button = Object().GetComponent<eng::Button>())
        Own(button->OnClick().Subscribe([this] { Toggle(); }));
    // The first icon comes from the current mute state, with or without a button.
    Refresh();
}

void SoundToggle::Toggle() {
    Sound::SetMuted(!Sound::IsMuted());
    Refresh();
    // Sent after Refresh, so listeners find the icon already changed.
    m_toggled.OnNext(!Sound::IsMuted());
}

void SoundToggle::Refresh() {
    if (eng::UiImage* image = icon.Get()) image->sprite = Sound::IsMuted() ? soundOffSprite : soundOnSprite;
}

} // namespace Game
