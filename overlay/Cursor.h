#pragma once
// A hand that follows the pointer on top of everything else on the screen,
// so that screen recordings show where the player touches. Inactive until
// Init() has found the settings asset "CursorSetting" with a hand picture;
// from then on it follows the engine's mouse polling every frame (on a
// phone the first touch is the mouse), independently of the game's input.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <memory>

namespace Lumo {

class SettingData;

class Cursor : public eng::Component {
public:
    static constexpr const char* SettingPath = "CursorSetting";
    static constexpr const char* CenterSpritePath = "CenterCircle";
    static constexpr const char* MissingHandMessage = "カーソル画像が設定されていないよ！";
    // The steps of a fade wait this long between them.
    static constexpr double FadeStepSeconds = 0.01;

    // Builds the overlay under this object: a canvas drawn over all others,
    // the cursor picture and the centre marker. Called once by whoever sets
    // up the scene.
    void Init();
    void Update() override;

    // Routines started by the per-frame update.
    eng::Routine FadeIn();
    eng::Routine FadeOut();
    eng::Routine ChangeCursorImage(bool ontaped);

    [[nodiscard]] bool Initialized() const { return _initialized; }
    // The current fade level (carried over from one fade to the next).
    [[nodiscard]] float Alpha() const { return _alpha; }
    // A delayed switch to the pressed picture is pending.
    [[nodiscard]] bool Changing() const { return _changing; }
    [[nodiscard]] eng::SceneObject* CursorObject() const { return _cursorObject.Get(); }
    [[nodiscard]] eng::SceneObject* CenterObject() const { return _centerObject.Get(); }
    [[nodiscard]] eng::UiImage* CursorImage() const { return _cursorImage.Get(); }
    [[nodiscard]] const std::shared_ptr<SettingData>& Settings() const { return _settingData; }

private:
    // Starts a fade after stopping the one still running, so that a quick
    // tap never leaves two fades pulling the alpha against each other.
    void StartFade(eng::Routine fade);
    void ApplyDisplayType(int displayType);

    eng::Ref<eng::SceneObject> _cursorObject;
    eng::Ref<eng::SceneObject> _centerObject;
    eng::Ref<eng::UiImage> _cursorImage;
    std::shared_ptr<SettingData> _settingData;
    eng::Ref<eng::RectTransform> _rectTransform;
    bool _initialized = false;
    float _alpha = 0.0f;
    bool _changing = false;
    eng::RoutineHandle _fadeRoutine;
};

} // namespace Lumo
