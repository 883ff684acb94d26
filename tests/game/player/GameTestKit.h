/*
 * Gives character tests a controlled surrounding: types registered once, fake services in the
 * locator, templates put in memory and random draws from a fixed list. A test makes a Services
 * object, publishes presses on its touch subjects, steps the engine and then reads what the
 * recording sound collected. The locator, the sound service and the random source are global
 * state, so the guard objects here reset them when they go out of scope and one test does not leak
 * into the next.
 */
#pragma once
// Shared pieces of the character tests: type registration, a sound service
// that records what was played, a gesture service driven by hand, and a
// few builders. Resources load from the project's assets folder.

#include "engine/anim/AnimTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/rx/Subject.h"
#include "engine/spline/SplineTypes.h"
#include "engine/tween/TweenTypes.h"
#include "game/common/GameParameter.h"
#include "game/common/ISoundService.h"
#include "game/common/ServiceLocator.h"
#include "game/flow/GameFlowTypes.h"
#include "game/level/GameLevelArtTypes.h"
#include "game/level/GameLevelTypes.h"
#include "game/player/GamePlayerTypes.h"
#include "input/ITouchInputStreamService.h"
#include "sound/Sound.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace testkit {

// The flag is shared by all files including this header, because the function is inline, so the
// registration runs once per process however many tests ask for it.
inline void RegisterTypesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterCoreTypes();
    eng::RegisterRenderTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterSplineTypes();
    eng::RegisterAnimTypes();
    eng::RegisterTweenTypes();
    Game::RegisterGameFlowTypes();
    Game::RegisterGameLevelTypes();
    Game::RegisterGameLevelArtTypes();
    Game::RegisterGamePlayerTypes();
}

// Remembers every effect asked for, by resource path.
class RecordingSound : public Game::ISoundService {
public:
    // Music and effects go into the same list in call order. The flag is ignored, and muting does
    // not stop the recording.
    void PlayBgm(const std::string& name, bool) override { played.push_back(name); }
    void PlaySe(const std::string& name, bool) override { played.push_back(name); }
    // Leaves no trace, so an effect that was started and then stopped still counts as played.
    void StopSe(const std::string&) override {}
    void SetMuted(bool value) override { muted = value; }
    bool IsMuted() const override { return muted; }

    // Turns the effect into its resource path and counts exact matches, since the service is
    // handed paths rather than enum values.
    [[nodiscard]] int Count(Game::Sound::Se se) const {
        const std::string path = Game::Sound::FilePath(se);
        return static_cast<int>(std::count(played.begin(), played.end(), path));
    }
    std::vector<std::string> played;
    bool muted = false;
};

// The three press streams the player uses, published by the test.
class ManualTouch : public Zu::Reactive::Input::ITouchInputStreamService {
public:
    const eng::rx::Observable<glm::vec2>& TouchStartStream() const override { return start.AsObservable(); }
    const eng::rx::Observable<glm::vec2>& TouchEndStream() const override { return end.AsObservable(); }
    const eng::rx::Observable<glm::vec2>& TouchPositionStream() const override {
        return position.AsObservable();
    }
    // The tap and swipe streams are backed by private subjects that nothing publishes on, so
    // subscribers get a valid stream that stays silent.
    const eng::rx::Observable<glm::vec2>& TapStream() const override { return unused2.AsObservable(); }
    const eng::rx::Observable<float>& TapTimeStream() const override { return unused1.AsObservable(); }
    const eng::rx::Observable<glm::vec2>& SwipeStream() const override { return unused2.AsObservable(); }
    const eng::rx::Observable<glm::vec2>& Swipe4DirectionStream() const override {
        return unused2.AsObservable();
    }

    eng::rx::Subject<glm::vec2> start;
    eng::rx::Subject<glm::vec2> end;
    eng::rx::Subject<glm::vec2> position;

private:
    eng::rx::Subject<glm::vec2> unused2;
    eng::rx::Subject<float> unused1;
};

// Registers the recording sound and manual touch services for one test.
struct Services {
    // The two services already exist here, since member initialisers run before the body. The
    // reset must come before the registration, or it would throw away what was just registered.
    Services() {
        RegisterTypesOnce();
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
        Game::ServiceLocator::Register<Game::ISoundService>(sound);
        Game::ServiceLocator::Register<Zu::Reactive::Input::ITouchInputStreamService>(touch);
    }
    // Declare this before the engine in a test, as FoodTemplateTest does, so that it is destroyed
    // after it and the services outlast the scene.
    ~Services() {
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
        eng::Random::ClearSource();
    }
    std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();
    std::shared_ptr<ManualTouch> touch = std::make_shared<ManualTouch>();
};

// A template kept in memory under `path` (replacing any file there).
inline void PutTemplate(const std::string& path, const eng::Json& root) {
    // Call this before instantiating `path`. The label in `file` marks the template as a test's:
    // "Test/A" becomes "Test/A (test)".
    auto t = std::make_shared<eng::Template>();
    t->file = path + " (test)";
    t->root = root;
    eng::Resources::Put(path, t);
}

// Scripted float draws for eng::Random, replayed in a loop.
struct ScriptedDraws {
    // The source is a plain callback plus a pointer to this object, which is why the lambda
    // captures nothing and gets its state through `self`. `values` must not be empty, because the
    // index is taken modulo its size.
    explicit ScriptedDraws(std::vector<float> v) : values(std::move(v)) {
        eng::Random::SetSource(
            [](void* self) {
                auto* s = static_cast<ScriptedDraws*>(self);
                // With values {0.2, 0.7} the draws are 0.2, 0.7, 0.2 and so on: the third has next
                // = 2, and 2 % 2 is 0.
                const float value = s->values[s->next % s->values.size()];
                ++s->next;
                return value;
            },
            this);
    }
    // Without this the random source would keep a pointer to a destroyed object.
    ~ScriptedDraws() { eng::Random::ClearSource(); }
    // A copy would not be the object the source points at, and destroying it would clear the
    // source under the original.
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;
    std::vector<float> values;
    // Counts on without wrapping, so it also tells how many draws were made.
    std::size_t next = 0;
};

// Steps relative to the current frame, unlike GameHarness::RunTo; 30 frames are half a second of
// game time, and zero or less runs nothing.
inline void RunFrames(eng::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i)
        engine.RunFrame(1.0 / 60.0);
}

} // namespace testkit
