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

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"

#include <cstdint>
#include <utility>

namespace eng {
class CanvasGroup;
class UiText;
} // namespace eng

namespace Game {

class Level;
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

    // Subscribes to the level flow's streams; the subscriptions end with
    // this component. Called once, by the composition root.
    void InitializeStream(const eng::rx::Observable<LevelLoad>& levelLoadStream,
                          const eng::rx::Observable<eng::rx::Unit>& levelEndStream,
                          const eng::rx::Observable<eng::rx::Unit>& levelFailedStream);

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

private:
    void OnLoadLevel(const LevelLoad& load);
    eng::Routine ShowLevelCompleteCo();
    eng::Routine ShowFailedScreenCo();

    eng::rx::Subject<eng::rx::Unit> levelCompleteAnimationEndSubject;
    eng::rx::Subject<eng::rx::Unit> levelFailedAnimationEndSubject;
};

} // namespace Game
