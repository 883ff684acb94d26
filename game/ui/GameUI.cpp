#include "game/ui/GameUI.h"

#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiText.h"
#include "game/ui/UiParticles.h"

namespace Game {

namespace {

// Shows or hides the object of a screen element; a missing element is
// skipped so that the screens still time out and publish their ends.
template <class T> void SetShown(const eng::Ref<T>& element, bool shown) {
    if (T* target = element.Get()) target->Object().SetActive(shown);
}

} // namespace

void GameUI::DeclareFields(eng::FieldList<GameUI>& f) {
    f.Add("levelFailOverlay", &GameUI::levelFailOverlay);
    f.Add("levelCompleteText", &GameUI::levelCompleteText);
    f.Add("levelCompleteParticle", &GameUI::levelCompleteParticle);
    f.Add("levelNumber", &GameUI::levelNumber);
}

void GameUI::InitializeStream(const eng::rx::Observable<LevelLoad>& levelLoadStream,
                              const eng::rx::Observable<eng::rx::Unit>& levelEndStream,
                              const eng::rx::Observable<eng::rx::Unit>& levelFailedStream) {
    Own(levelLoadStream.Subscribe([this](const LevelLoad& load) { OnLoadLevel(load); }));
    Own(levelEndStream.Subscribe([this] { StartRoutine(ShowLevelCompleteCo()); }));
    Own(levelFailedStream.Subscribe([this] { StartRoutine(ShowFailedScreenCo()); }));
}

void GameUI::OnLoadLevel(const LevelLoad& load) {
    SetShown(levelCompleteText, false);
    SetShown(levelNumber, true);
    if (eng::UiText* text = levelNumber.Get()) {
        // Shown counting from 1; widened so that the largest level number
        // does not overflow.
        text->SetText(eng::Format("Level {0}", static_cast<std::int64_t>(load.second) + 1));
    }
}

eng::Routine GameUI::ShowLevelCompleteCo() {
    SetShown(levelNumber, false);
    SetShown(levelCompleteText, true);
    // The text is shown now but pops in only after this frame has been
    // drawn: it starts at the pop's first size, so that this frame does not
    // flash it at full size.
    eng::Vec3 restScale{1.0f};
    if (eng::CanvasGroup* text = levelCompleteText.Get()) {
        restScale = text->GetTransform().LocalScale();
        text->GetTransform().SetLocalScale(eng::Vec3(CompletePopStartScale));
    }
    co_await eng::WaitEndOfFrame();

    if (UiParticles* particles = levelCompleteParticle.Get()) particles->Play();
    if (eng::CanvasGroup* text = levelCompleteText.Get()) {
        auto pop = eng::TweenScale(text->GetTransform(), restScale, CompletePopDuration);
        pop->From(eng::Vec3(CompletePopStartScale)).SetEase(eng::Ease::OutBack);
        co_await eng::WaitFor(pop);
    } else {
        co_await eng::WaitSeconds(CompletePopDuration);
    }

    co_await eng::WaitSeconds(CompleteHoldDuration);
    SetShown(levelCompleteText, false);
    levelCompleteAnimationEndSubject.OnNext();
}

eng::Routine GameUI::ShowFailedScreenCo() {
    SetShown(levelNumber, false);
    co_await eng::WaitEndOfFrame();

    SetShown(levelFailOverlay, true);
    if (eng::CanvasGroup* overlay = levelFailOverlay.Get()) {
        eng::Ref<eng::CanvasGroup> target(overlay);
        auto fade = eng::TweenFade([target] { return target ? target->alpha : 0.0f; },
                                   [target](float alpha) {
                                       if (target) target->alpha = alpha;
                                   },
                                   1.0f, FailFadeDuration);
        fade->From(0.0f).SetEase(eng::Ease::OutCubic).SetTarget(overlay);
        co_await eng::WaitFor(fade);
    } else {
        co_await eng::WaitSeconds(FailFadeDuration);
    }

    co_await eng::WaitSeconds(FailHoldDuration);
    SetShown(levelFailOverlay, false);
    levelFailedAnimationEndSubject.OnNext();
}

} // namespace Game
