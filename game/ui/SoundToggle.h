#pragma once
// The sound on/off button: each click of the button on its object switches
// the game's sound off or back on (Game::Sound::SetMuted) and shows the
// matching icon; ToggledStream then tells whether sound is on, so that the
// screens can start the music again.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/rx/Subject.h"

#include <memory>

namespace eng {
class Sprite;
class UiImage;
} // namespace eng

namespace Game {

class SoundToggle : public eng::Component {
public:
    eng::Ref<eng::UiImage> icon;
    std::shared_ptr<eng::Sprite> soundOnSprite;
    std::shared_ptr<eng::Sprite> soundOffSprite;

    // Subscribes to the button on the same object.
    void OnCreate() override;
    // Switches the sound, as a click does.
    void Toggle();
    // Shows the icon of the sound's current state.
    void Refresh();

    // True when the sound has just been switched on, false when off.
    [[nodiscard]] const eng::rx::Observable<bool>& ToggledStream() const { return m_toggled.AsObservable(); }

    static void DeclareFields(eng::FieldList<SoundToggle>& f);

private:
    eng::rx::Subject<bool> m_toggled;
};

} // namespace Game
