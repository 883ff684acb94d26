#pragma once
// The game's screens on the UI canvas: the level number during play, the
// level-complete screen (the text pops in with a particle burst) and the
// level-failed overlay (fades in). It only reacts to the level flow's
// streams and tells the flow when each end screen has finished, which is
// its signal to load the next level or to retry the same one.
//
// Timings, from the moment the level end (or failure) arrives: the end of
// that frame, then 0.25 s pop-in and 1.5 s hold for the complete screen
// (about 1.75 s in all); 0.5 s fade-in and 1.5 s hold for the failed
// screen (about 2 s).
//
// Extras, each switched on in the GameParameter asset (see there): during
// play a progress bar follows the level's completion ratio, the first level
// shows the "hold and drag" hint until the first drag, and each bone eaten
// pops a "+1" where it was; the complete screen lights the stars earned by
// the segments kept; a jingle marks each end screen; the music loops under
// the effects from the first load, and a button switches the sound off and
// on. Without the asset (or with a switch off) the screens are as above.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/common/GameParameter.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace eng {
class CanvasGroup;
class Sprite;
class UiImage;
class UiText;
} // namespace eng

namespace Game {

class BonePop;
class DragHint;
class Level;
class Player;
class ProgressBar;
class SoundToggle;
class UiParticles;

class GameUI : public eng::Component {
public:
    // An element of the level flow's load stream: the level built and its number.
    using LevelLoad = std::pair<Level*, std::int32_t>;

    // Set on the canvas in the scene.
    eng::Ref<eng::CanvasGroup> levelFailOverlay;
    eng::Ref<eng::CanvasGroup> levelCompleteText;
    eng::Ref<UiParticles> levelCompleteParticle;
    eng::Ref<eng::UiText> levelNumber;
    // The extras' switches; none without it.
    std::shared_ptr<GameParameter> gameParameter;
    eng::Ref<ProgressBar> progressBar;
    eng::Ref<DragHint> dragHint;
    eng::Ref<BonePop> bonePop;
    eng::Ref<SoundToggle> soundToggle;
    // The complete screen's stars in the order they are earned, and their
    // pictures earned and not.
    std::vector<eng::Ref<eng::UiImage>> stars;
    std::shared_ptr<eng::Sprite> earnedStarSprite;
    std::shared_ptr<eng::Sprite> unearnedStarSprite;

    // What the extras follow during play, from the composition root: the
    // player of each load (published after the load itself) and the
    // pointer's press start and held positions in pixels.
    struct PlayStreams {
        eng::rx::Observable<Player*> playerLoadStream;
        eng::rx::Observable<glm::vec2> touchStartStream;
        eng::rx::Observable<glm::vec2> touchPositionStream;
    };

    // Subscribes to the level flow's streams; the subscriptions end with
    // this component. Called once, by the composition root.
    void InitializeStream(const eng::rx::Observable<LevelLoad>& levelLoadStream,
                          const eng::rx::Observable<eng::rx::Unit>& levelEndStream,
                          const eng::rx::Observable<eng::rx::Unit>& levelFailedStream);

    // Subscribes to the play streams; the subscriptions end with this component.
    void InitializePlayStreams(const PlayStreams& streams);

    // Lights the first `earned` stars of the complete screen and dims the
    // rest (the level end does this with the stars the level earned).
    void LightStars(int earned);
    // The stars lit on the last complete screen (0 before the first).
    [[nodiscard]] int StarsShown() const { return starsShown; }

    // Published once at the end of each level-complete screen.
    [[nodiscard]] const eng::rx::Observable<eng::rx::Unit>& LevelCompleteAnimationEndStream() const {
        return levelCompleteAnimationEndSubject.AsObservable();
    }
    // Published once at the end of each level-failed screen.
    [[nodiscard]] const eng::rx::Observable<eng::rx::Unit>& LevelFailedAnimationEndStream() const {
        return levelFailedAnimationEndSubject.AsObservable();
    }

    static void DeclareFields(eng::FieldList<GameUI>& f);

    // Durations of the screens' phases, in seconds.
    static constexpr float CompletePopDuration = 0.25f;
    static constexpr float CompleteHoldDuration = 1.5f;
    static constexpr float FailFadeDuration = 0.5f;
    static constexpr float FailHoldDuration = 1.5f;
    // The complete text grows from this uniform scale.
    static constexpr float CompletePopStartScale = 0.001f;

    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnLoadLevel(const LevelLoad& load);
    void OnPlayerLoad(Player* player);
    void OnTouchPosition(glm::vec2 position);
    void OnFoodEatenAt(const eng::Vec3& world);
    // Whether the extra behind `flag` is switched on.
    [[nodiscard]] bool Extra(bool GameParameter::*flag) const;
    // Hides the elements shown during play (the end screens cover them).
    void HidePlayElements();
    // The stars the level just ended has earned.
    [[nodiscard]] int StarsEarnedNow() const;
    eng::Routine ShowLevelCompleteCo();
    eng::Routine ShowFailedScreenCo();

    eng::rx::Subject<eng::rx::Unit> levelCompleteAnimationEndSubject;
    eng::rx::Subject<eng::rx::Unit> levelFailedAnimationEndSubject;
    // What follows the current level and player; replaced at each load.
    eng::rx::CompositeDisposable levelSubscriptions;
    eng::rx::CompositeDisposable playerSubscriptions;
    eng::Ref<Player> currentPlayer;
    int foodInLevel = 0;
    int starsShown = 0;
    // Where the current press started (x, pixels), and whether any drag has
    // been seen in this run (the hint then stays away).
    float dragStartX = 0.0f;
    bool dragSeen = false;
};

} // namespace Game
