/*
 * Builds a screen overlay once and then steers it every frame from the pointer and the settings
 * asset. Init creates the canvas, the cursor and the centre marker, and sets _initialized only
 * when all that Update needs is there. Update places the picture, starts the routines that swap
 * its sprite, and lets ApplyDisplayType decide whether it shows. Fades and sprite swaps run as
 * routines across frames and share _alpha, _changing and the settings with it.
 */
#include "overlay/Cursor.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "overlay/ImageExt.h"
#include "overlay/SettingData.h"

#include <cmath>

namespace Lumo {

namespace {

constexpr int OverlaySortingOrder = 1000;
constexpr float CenterMarkerScale = 0.1f;
// Alphas just outside [0, 1] that the fades start from.
constexpr float FadeInStartAlpha = -0.1f;
constexpr float FadeOutStartAlpha = 1.1f;

// Linear interpolation that lands exactly on `to` at factor 1 and stays on
// `from` at 0; the factor is kept within [0, 1] as a lerp's is.
eng::Vec3 Interpolate(const eng::Vec3& from, const eng::Vec3& to, float factor) {
    const float t = eng::Clamp01(factor);
    return from * (1.0f - t) + to * t;
}

// A fade rate that ends: positive and finite.
bool IsUsableSpeed(float alphaPerSecond) {
    // Both tests are needed: infinity would pass the comparison alone.
    return std::isfinite(alphaPerSecond) && alphaPerSecond > 0.0f;
}

// A delay that ends: a non-finite value would never be reached, so it reads as none.
double UsableDelay(float seconds) {
    return std::isfinite(seconds) ? seconds : 0.0;
}

} // namespace

// Without settings nothing is created. Without a hand picture the canvas and the centre marker
// stay, but Update returns early and no longer changes them.
void Cursor::Init() {
    _settingData = eng::Resources::Load<SettingData>(SettingPath);
    if (!_settingData) return;

    auto* canvas = Object().AddComponent<eng::Canvas>();
    canvas->sortingOrder = OverlaySortingOrder;
    Object().AddComponent<eng::CanvasScaler>();
    // Placed over the screen now, so the first frame already puts the
    // cursor under the pointer.
    canvas->FitScreen(glm::vec2(eng::Screen::Size()));

    eng::SceneObject* cursorObject = eng::SceneObject::Create("Cusor", &GetTransform());
    _cursorObject.Reset(cursorObject);

    eng::SceneObject* centerObject = eng::SceneObject::Create("CenterImage", &GetTransform());
    _centerObject.Reset(centerObject);
    centerObject->AddComponent<eng::RectTransform>();
    auto* centerImage = centerObject->AddComponent<eng::UiImage>();
    centerImage->sprite = eng::Resources::Load<eng::Sprite>(CenterSpritePath);
    centerImage->color = eng::Color(1.0f, 0.0f, 0.0f, 1.0f);
    centerObject->GetTransform().SetLocalScale(eng::Vec3(CenterMarkerScale));
    centerObject->GetTransform().SetLocalPosition(eng::Vec3(0.0f));
    // The per-frame update keeps this in step from now on.
    centerObject->SetActive(_settingData->centerAdjustment);

    if (!_settingData->normalHand) {
        eng::Log::Error(MissingHandMessage);
        // Without a picture there is nothing to move or fade: the overlay
        // stays inactive instead of failing every frame.
        return;
    }
    auto* rect = cursorObject->AddComponent<eng::RectTransform>();
    auto* image = cursorObject->AddComponent<eng::UiImage>();
    image->sprite = _settingData->normalHand;
    image->SetNativeSize();
    // Laid out once now: from then on the layout keeps the place the
    // per-frame update moves the cursor to, from the first frame on.
    rect->Layout(canvas->Rect());
    _cursorImage.Reset(image);
    _rectTransform.Reset(rect);
    // Set last, because Update takes it as proof that the settings are loaded and dereferences
    // them untested.
    _initialized = true;
}

void Cursor::Update() {
    if (!_initialized) return;
    eng::SceneObject* cursorObject = _cursorObject.Get();
    eng::RectTransform* rect = _rectTransform.Get();
    eng::UiImage* image = _cursorImage.Get();
    // Checked again every frame, since ApplyDisplayType below dereferences the object and the
    // image without a test.
    if (cursorObject == nullptr || rect == nullptr || image == nullptr) return;
    // Read afresh each frame, so a changed setting takes effect on the next update.
    const SettingData& setting = *_settingData;

    const glm::vec3 pointer = eng::Input::MousePosition();

    eng::Transform& transform = cursorObject->GetTransform();
    transform.SetLocalEulerAngles({0.0f, 0.0f, setting.angle});
    rect->pivot = setting.center;
    const float s = setting.scale;
    // Only x is negated, which mirrors left and right and leaves the height as it is.
    transform.SetLocalScale(setting.flip ? eng::Vec3(-s, s, s) : eng::Vec3(s, s, s));

    const int width = eng::Screen::Width();
    const int height = eng::Screen::Height();
    // The borders count as on screen: at a width of 800, x = 800 is still inside and x = 801 is
    // not.
    const bool offScreen = pointer.x < 0.0f || pointer.y < 0.0f || pointer.x > static_cast<float>(width) ||
                           pointer.y > static_cast<float>(height);
    if (!offScreen) {
        // Each frame covers the share `smooth` of what is left. At 0.5 a cursor at x = 0 with the
        // pointer at 100 moves to 50, then 75, so the pace follows the frame rate.
        transform.SetPosition(
            Interpolate(transform.Position(), {pointer.x, pointer.y, 0.0f}, setting.smooth));
    } else if (setting.backToCenter) {
        // Integer halves: a width of 1125 gives 562.
        const eng::Vec3 centre{static_cast<float>(width / 2), static_cast<float>(height / 2), 0.0f};
        transform.SetPosition(Interpolate(transform.Position(), centre, setting.smooth));
    }

    // A press needs a tapedHand to switch to. A release always starts its routine, which without a
    // tapedHand only sets the normal picture again.
    if (eng::Input::GetMouseButtonDown(0) && setting.tapedHand) StartRoutine(ChangeCursorImage(true));
    if (eng::Input::GetMouseButtonUp(0)) StartRoutine(ChangeCursorImage(false));

    ApplyDisplayType(setting.DisplayType);
    // The modes without fades write full alpha every frame, so a level left by an earlier fade
    // does not linger after the mode is changed.
    if (setting.DisplayType != 2 && setting.DisplayType != 4) ImageExt::SetAlpha(*image, 1.0f);

    if (eng::SceneObject* center = _centerObject.Get()) center->SetActive(setting.centerAdjustment);
}

// Modes 1 and 3 follow a held state and set the object's activity every frame; modes 2 and 4 act
// only on the frame of a press or release. Switching the cursor object off does not stop this
// code, as the component sits on the parent object. Any other number leaves the activity as it
// was.
void Cursor::ApplyDisplayType(int displayType) {
    eng::SceneObject& cursorObject = *_cursorObject.Get();
    eng::UiImage& image = *_cursorImage.Get();
    bool fadeInNow = false;
    bool fadeOutNow = false;
    switch (displayType) {
    case 0:
        cursorObject.SetActive(true);
        break;
    case 1:
        cursorObject.SetActive(eng::Input::GetMouseButton(0));
        break;
    case 2:
        fadeInNow = eng::Input::GetMouseButtonDown(0);
        fadeOutNow = eng::Input::GetMouseButtonUp(0);
        break;
    case 3:
        cursorObject.SetActive(eng::Input::GetKey(eng::Key::C));
        break;
    case 4:
        fadeInNow = eng::Input::GetKeyDown(eng::Key::C);
        fadeOutNow = eng::Input::GetKeyUp(eng::Key::C);
        break;
    default:
        break;
    }
    if (fadeInNow) {
        cursorObject.SetActive(true);
        ImageExt::SetAlpha(image, FadeInStartAlpha);
        StartFade(FadeIn());
    }
    if (fadeOutNow) {
        ImageExt::SetAlpha(image, FadeOutStartAlpha);
        StartFade(FadeOut());
    }
}

void Cursor::StartFade(eng::Routine fade) {
    // Stopping comes first, because the assignment below overwrites the only handle kept to the
    // old fade.
    StopRoutine(_fadeRoutine);
    _fadeRoutine = StartRoutine(std::move(fade));
}

// Raises _alpha step by step, from wherever the last fade left it, until it passes 1. With a frame
// time of 0.03 s and a speed of 10 each step adds 0.3, so from 0 it takes four steps and ends at
// 1.2.
eng::Routine Cursor::FadeIn() {
    while (true) {
        // Read at every step, so a speed changed during a fade applies to the rest of it.
        const float speed = _settingData->fadeInSpeed;
        if (!IsUsableSpeed(speed)) {
            // A rate that never gets there: show the end state at once.
            _alpha = 1.0f;
        } else {
            _alpha += eng::Time::DeltaTime() * speed;
        }
        if (eng::UiImage* image = _cursorImage.Get()) ImageExt::SetAlpha(*image, _alpha);
        // The second test ends the routine after the jump to exactly 1, which the first does not
        // count as passed.
        if (_alpha > 1.0f || !IsUsableSpeed(speed)) co_return;
        co_await eng::WaitSeconds(FadeStepSeconds);
    }
}

// The mirror of FadeIn: lowers the same _alpha until it is below 0. An unusable speed sets exactly
// 0, so here too the speed is tested again to leave the loop.
eng::Routine Cursor::FadeOut() {
    while (true) {
        const float speed = _settingData->fadeOutSpeed;
        if (!IsUsableSpeed(speed)) {
            _alpha = 0.0f;
        } else {
            _alpha -= eng::Time::DeltaTime() * speed;
        }
        if (eng::UiImage* image = _cursorImage.Get()) ImageExt::SetAlpha(*image, _alpha);
        if (_alpha < 0.0f || !IsUsableSpeed(speed)) co_return;
        co_await eng::WaitSeconds(FadeStepSeconds);
    }
}

eng::Routine Cursor::ChangeCursorImage(bool ontaped) {
    // The routine's own reference keeps the settings alive across the waits. The image is fetched
    // only after them, since it may be gone by then.
    const std::shared_ptr<SettingData> setting = _settingData;
    if (ontaped) {
        if (setting->delayInSpeed != 0.0f) {
            // Tells a release that arrives during this wait that the pressed picture is still to
            // come.
            _changing = true;
            co_await eng::WaitSeconds(UsableDelay(setting->delayInSpeed));
            _changing = false;
        }
        if (eng::UiImage* image = _cursorImage.Get()) image->sprite = setting->tapedHand;
    } else {
        // Waits out the full press delay as well, so the normal picture comes after the pressed
        // one. With 0.2 s in and 0.1 s out, a tap released after 0.05 s shows the pressed picture
        // at about 0.2 s and the normal one at about 0.35 s.
        if (_changing) co_await eng::WaitSeconds(UsableDelay(setting->delayInSpeed));
        if (setting->delayOutSpeed != 0.0f) co_await eng::WaitSeconds(UsableDelay(setting->delayOutSpeed));
        if (eng::UiImage* image = _cursorImage.Get()) image->sprite = setting->normalHand;
    }
}

} // namespace Lumo
