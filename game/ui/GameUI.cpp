/*
 * Drives the screens from streams: a load resets the play elements, and an end or failure starts a
 * coroutine that hides them, shows its screen, waits and then publishes that the screen has
 * finished. Subscriptions to the flow and the pointer last as long as the component, while those
 * to a level or player are replaced at the next load. Screen elements are optional, and the end
 * coroutines wait the same time without their text or overlay, so the flow still gets its signal.
 */
#include "game/ui/GameUI.h"

#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/level/Level.h"
#include "game/player/CharacterSpline.h"
#include "game/player/Player.h"
#include "game/ui/BonePop.h"
#include "game/ui/DragHint.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/SoundToggle.h"
#include "game/ui/StarRating.h"
#include "game/ui/UiParticles.h"
#include "sound/Sound.h"

#include <algorithm>
#include <cmath>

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
    f.Add("gameParameter", &GameUI::gameParameter);
    f.Add("progressBar", &GameUI::progressBar);
    f.Add("dragHint", &GameUI::dragHint);
    f.Add("bonePop", &GameUI::bonePop);
    f.Add("soundToggle", &GameUI::soundToggle);
    f.Add("stars", &GameUI::stars);
    f.Add("earnedStarSprite", &GameUI::earnedStarSprite);
    f.Add("unearnedStarSprite", &GameUI::unearnedStarSprite);
}

void GameUI::OnCreate() {
    // The extras stay hidden until a load asks for them.
    SetShown(progressBar, false);
    SetShown(dragHint, false);
    SetShown(soundToggle, Extra(&GameParameter::ShowSoundButton));
    if (SoundToggle* toggle = soundToggle.Get()) {
        // Switching the sound back on asks for the music again, provided the music extra is on.
        Own(toggle->ToggledStream().Subscribe([this](bool soundOn) {
            if (soundOn && Extra(&GameParameter::PlayMusic)) Sound::PlayMusic(Sound::Bgm::Default);
        }));
    }
}

void GameUI::OnDestroy() {
    // What follows the level and the player outlives nothing of this component.
    levelSubscriptions.Dispose();
    playerSubscriptions.Dispose();
}

// Takes the switch as a pointer to member, so one test covers all of them; a missing asset reads
// as switched off.
bool GameUI::Extra(bool GameParameter::*flag) const {
    return gameParameter && (*gameParameter).*flag;
}

void GameUI::InitializeStream(const eng::rx::Observable<LevelLoad>& levelLoadStream,
                              const eng::rx::Observable<eng::rx::Unit>& levelEndStream,
                              const eng::rx::Observable<eng::rx::Unit>& levelFailedStream) {
    Own(levelLoadStream.Subscribe([this](const LevelLoad& load) { OnLoadLevel(load); }));
    Own(levelEndStream.Subscribe([this] { StartRoutine(ShowLevelCompleteCo()); }));
    Own(levelFailedStream.Subscribe([this] { StartRoutine(ShowFailedScreenCo()); }));
}

void GameUI::InitializePlayStreams(const PlayStreams& streams) {
    Own(streams.playerLoadStream.Subscribe([this](Player* player) { OnPlayerLoad(player); }));
    // Kept in raw pixels; OnTouchPosition turns the distance into a share of the screen width.
    Own(streams.touchStartStream.Subscribe([this](glm::vec2 position) { dragStartX = position.x; }));
    Own(streams.touchPositionStream.Subscribe([this](glm::vec2 position) { OnTouchPosition(position); }));
}

void GameUI::OnLoadLevel(const LevelLoad& load) {
    SetShown(levelCompleteText, false);
    SetShown(levelNumber, true);
    if (eng::UiText* text = levelNumber.Get()) {
        // Shown counting from 1; widened so that the largest level number
        // does not overflow.
        text->SetText(eng::Format("Level {0}", static_cast<std::int64_t>(load.second) + 1));
    }

    // Dropped before the bar is reset, so that the previous level can no longer move it.
    levelSubscriptions.Clear();
    Level* level = load.first;
    // Taken once at load and kept for the star count at the level's end.
    foodInLevel = level ? CountFood(*level) : 0;
    ProgressBar* bar = progressBar.Get();
    const bool showBar = bar && Extra(&GameParameter::ShowProgressBar);
    SetShown(progressBar, showBar);
    if (showBar) {
        bar->SetRatio(0.0f);
        if (level) {
            // The handler holds a handle and tests it for each ratio, so a bar destroyed before
            // the level is skipped.
            eng::Ref<ProgressBar> target(bar);
            levelSubscriptions.Add(level->CompletePercentageStream().Subscribe([target](float ratio) {
                if (target) target->SetRatio(ratio);
            }));
        }
    }
    if (DragHint* hint = dragHint.Get()) {
        // Level numbers count from 0 here. Retrying the first level shows the hint again only if
        // no drag has been seen yet.
        if (load.second == 0 && !dragSeen && Extra(&GameParameter::ShowDragHint))
            hint->Show();
        else
            hint->Hide();
    }
    SetShown(soundToggle, Extra(&GameParameter::ShowSoundButton));
    if (Extra(&GameParameter::PlayMusic)) Sound::PlayMusic(Sound::Bgm::Default);
}

void GameUI::OnPlayerLoad(Player* player) {
    // Cleared before the null test, so a load without a player also lets go of the previous one.
    playerSubscriptions.Clear();
    currentPlayer.Reset(player);
    if (!player) return;
    playerSubscriptions.Add(
        player->FoodEatenAtStream().Subscribe([this](const eng::Vec3& world) { OnFoodEatenAt(world); }));
}

void GameUI::OnTouchPosition(glm::vec2 position) {
    DragHint* hint = dragHint.Get();
    if (dragSeen || !hint || !hint->IsShown() || !gameParameter) return;
    // A drag as the player counts one: farther from the press start than
    // the steering threshold, in screen widths.
    const int width = eng::Screen::Width();
    if (width <= 0) return;
    // Sideways distance counts in both directions, and reaching the threshold exactly is not
    // enough. On a screen 1000 pixels wide, a press at 500 moved to 560 gives 0.06, which passes a
    // threshold of 0.05.
    if (std::abs(position.x - dragStartX) / static_cast<float>(width) <= gameParameter->MoveThreshold) return;
    dragSeen = true;
    hint->Hide();
}

void GameUI::OnFoodEatenAt(const eng::Vec3& world) {
    BonePop* pop = bonePop.Get();
    const eng::Camera* camera = eng::Camera::Main();
    if (!pop || !camera || !Extra(&GameParameter::ShowBonePop)) return;
    const glm::ivec2 screen = eng::Screen::Size();
    // No pop is made when the camera gives no screen point for the place.
    if (auto pixel = camera->WorldToScreenPoint(world, glm::vec2(screen))) pop->Pop(*pixel);
}

void GameUI::HidePlayElements() {
    SetShown(levelNumber, false);
    SetShown(progressBar, false);
    // Hiding the hint here leaves dragSeen alone, so a level that ends without a drag does not use
    // the hint up.
    if (DragHint* hint = dragHint.Get()) hint->Hide();
}

int GameUI::StarsEarnedNow() const {
    const Player* player = currentPlayer.Get();
    // With the stars extra off, or no player or spline left to count, the full number is given.
    if (!Extra(&GameParameter::EarnStars) || !player || !player->characterSpline) return MaxStars;
    // The segments still on the spline are weighed against the food counted at load. The asset can
    // be read without a test because Extra has already found it present.
    return StarsEarned(player->characterSpline->SegmentCount(), foodInLevel, gameParameter->TwoStarFoodShare,
                       gameParameter->ThreeStarFoodShare);
}

void GameUI::LightStars(int earned) {
    for (std::size_t i = 0; i < stars.size(); ++i) {
        eng::UiImage* star = stars[i].Get();
        // Stars are lit by index: with three stars and two earned, 0 and 1 get the earned picture
        // and 2 the other.
        if (star) star->sprite = static_cast<int>(i) < earned ? earnedStarSprite : unearnedStarSprite;
    }
    // The recorded number stays within the stars that exist: 5 earned with three stars records 3.
    starsShown = std::clamp(earned, 0, static_cast<int>(stars.size()));
}

eng::Routine GameUI::ShowLevelCompleteCo() {
    HidePlayElements();
    // Counted before the first wait, while currentPlayer and foodInLevel still belong to the level
    // that has just ended.
    LightStars(StarsEarnedNow());
    SetShown(levelCompleteText, true);
    // The text is shown now but pops in only after this frame has been
    // drawn: it starts at the pop's first size, so that this frame does not
    // flash it at full size.
    eng::Vec3 restScale{1.0f};
    if (eng::CanvasGroup* text = levelCompleteText.Get()) {
        // The scale set in the scene is saved as the tween's goal, so the text returns to it and
        // the next complete screen reads the same value.
        restScale = text->GetTransform().LocalScale();
        text->GetTransform().SetLocalScale(eng::Vec3(CompletePopStartScale));
    }
    co_await eng::WaitEndOfFrame();

    if (UiParticles* particles = levelCompleteParticle.Get()) particles->Play();
    if (Extra(&GameParameter::PlayJingles)) Sound::Play(Sound::Se::level_complete);
    // The handle is read again because the text may have been destroyed during the wait.
    if (eng::CanvasGroup* text = levelCompleteText.Get()) {
        auto pop = eng::TweenScale(text->GetTransform(), restScale, CompletePopDuration);
        pop->From(eng::Vec3(CompletePopStartScale)).SetEase(eng::Ease::OutBack);
        co_await eng::WaitFor(pop);
    } else {
        co_await eng::WaitSeconds(CompletePopDuration);
    }

    co_await eng::WaitSeconds(CompleteHoldDuration);
    SetShown(levelCompleteText, false);
    // Published last, with the text already hidden, because the flow answers this signal by
    // loading the next level.
    levelCompleteAnimationEndSubject.OnNext();
}

eng::Routine GameUI::ShowFailedScreenCo() {
    HidePlayElements();
    co_await eng::WaitEndOfFrame();

    SetShown(levelFailOverlay, true);
    if (Extra(&GameParameter::PlayJingles)) Sound::Play(Sound::Se::level_failed);
    if (eng::CanvasGroup* overlay = levelFailOverlay.Get()) {
        eng::Ref<eng::CanvasGroup> target(overlay);
        // The tween reaches the overlay through a handle in both functions: if the overlay goes
        // away during the fade, reads give 0 and writes do nothing.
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
    // As on the complete screen, the overlay is off before the flow is told, so the retried level
    // does not start beneath it.
    levelFailedAnimationEndSubject.OnNext();
}

} // namespace Game
