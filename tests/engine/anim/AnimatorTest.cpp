/*
 * Drives Animator components through whole engine frames and compares the transforms they write
 * with values worked out from the clips. Play selects a state at a normalised time, RunFrame
 * advances it by frame time times the animator's and the state's speed, and the pose is read back
 * from the child objects named by the track paths. Further tests let animators sleep outside the
 * view range and compare their time with an awake one's, and load an animator from a template with
 * a default state. Nearly all numbers rest on clips whose moving value equals the clip time in
 * seconds, so a position can be read as a time.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/AnimTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

// Moves "Body/Leg" along x from 0 to 2 and turns it about y from 0 to 270
// degrees over a clip of 2 s.
std::shared_ptr<AnimationClip> SwingClip(bool loop) {
    // The loop flag is spliced in between two raw strings. The leg goes from x = 0 to 2 in 2 s, so
    // its x is the clip time in seconds. No object tree here has a "Missing/Bone": its track is
    // there to be reported, and it makes Play log a warning.
    return ParseAnimationClip("Swing.json", Json::parse(std::string(R"({
        "length": 2, "loop": )") + (loop ? "true" : "false") +
                                                        R"(,
        "tracks": [{"path": "Body/Leg",
                    "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [2, 0, 0]}],
                    "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 270, 0]}]},
                   {"path": "Missing/Bone", "scale": [{"time": 0, "value": [2, 2, 2]}]}]
    })"));
}

class AnimatorTest : public ::testing::Test {
protected:
    // The names must spell the track path "Body/Leg" below the object that carries the animator.
    // The leg's scale of 0.5 has no track, so a later test can see that it is left alone.
    void SetUp() override {
        character = SceneObject::Create("Character");
        body = SceneObject::Create("Body", &character->GetTransform());
        leg = SceneObject::Create("Leg", &body->GetTransform());
        leg->GetTransform().SetLocalScale(Vec3(0.5f));
        animator = character->AddComponent<Animator>();
        animator->states.push_back({"Run", SwingClip(true), 1.0f});
        animator->states.push_back({"Fall", SwingClip(false), 1.0f});
    }
    float LegX() const { return leg->GetTransform().LocalPosition().x; }
    // Runs n frames of 1/60 s each, so 30 of them are half a second of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(1.0 / 60);
    }
    Engine engine;
    SceneObject* character = nullptr;
    SceneObject* body = nullptr;
    SceneObject* leg = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayStartsAtTheNormalisedTimeAndShowsThatPoseAtOnce) {
    struct Case {
        const char* state;
        float normalizedTime;
        float legX;
    };
    // The normalised time is a share of the 2 s length: 0.9 is 1.8 s, so x = 1.8. At 1.0 the
    // looping state has wrapped to x = 0 while the other holds its end at 2, yet NormalizedTime
    // still tells 1.0 for both. No frame runs between Play and the check.
    for (const Case& c : std::vector<Case>{{"Run", 0.0f, 0.0f},
                                           {"Run", 0.25f, 0.5f},
                                           {"Run", 0.9f, 1.8f},
                                           {"Run", 1.0f, 0.0f},
                                           {"Fall", 1.0f, 2.0f},
                                           {"Fall", 0.5f, 1.0f}}) {
        ASSERT_TRUE(animator->Play(c.state, 0, c.normalizedTime));
        EXPECT_NEAR(LegX(), c.legX, 1e-5f) << c.state << " " << c.normalizedTime;
        EXPECT_NEAR(animator->NormalizedTime(), c.normalizedTime, 1e-6);
    }
    // From 0.25 it runs on with game time.
    ASSERT_TRUE(animator->Play("Run", 0, 0.25f));
    // 0.25 of 2 s is 0.5 s, and 30 frames add another 0.5 s, so x is 1.
    Frames(30);
    EXPECT_NEAR(LegX(), 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, LoopingClipWrapsAndAOnceClipHoldsItsEnd) {
    ASSERT_TRUE(animator->Play("Run", 0, 0.75f));
    Frames(60); // 1.5 s + 1 s = 2.5 s: half a second into the second loop
    EXPECT_NEAR(LegX(), 0.5f, 1e-4f);
    EXPECT_NEAR(animator->NormalizedTime(), 1.25, 1e-4);
    ASSERT_TRUE(animator->Play("Fall", 0, 0.75f));
    // Again 1.5 s + 1 s = 2.5 s, which is past the end, so the last key's value is held. It is
    // compared exactly because nothing is interpolated there.
    Frames(60);
    EXPECT_EQ(LegX(), 2.0f);
}

TEST_F(AnimatorTest, RotationsMoveThroughTheirEulerAnglesAndUnkeyedValuesStay) {
    ASSERT_TRUE(animator->Play("Run", 0, 0.5f));
    // Halfway from 0 to 270 degrees of yaw is 135: forward turns from +z past +x.
    const Vec3 forward = leg->GetTransform().LocalRotation() * Vec3(0, 0, 1);
    // The sine and cosine of 135 degrees are 0.707 and -0.707. Going the short way between the two
    // rotations would instead turn by -45 degrees and face (-0.707, 0, 0.707), so this check tells
    // the two ways apart.
    EXPECT_NEAR(glm::length(forward - Vec3(std::sqrt(0.5f), 0, -std::sqrt(0.5f))), 0.0f, 1e-4f);
    EXPECT_EQ(leg->GetTransform().LocalScale(), Vec3(0.5f));
}

TEST_F(AnimatorTest, SpeedsMultiplyAndDisablingFreezesThePose) {
    // 2.0 * 0.5 makes a speed of 1, so 30 frames move the leg to 0.5. Raising the animator's speed
    // to 4 makes it 2, and 15 frames add 0.25 * 2 = 0.5.
    animator->speed = 2.0f;
    animator->states[0].speed = 0.5f;
    ASSERT_TRUE(animator->Play("Run"));
    Frames(30);
    EXPECT_NEAR(LegX(), 0.5f, 1e-4f);
    animator->speed = 4.0f;
    Frames(15); // 0.25 s at twice the speed
    EXPECT_NEAR(LegX(), 1.0f, 1e-4f);

    animator->SetEnabled(false);
    Frames(30);
    EXPECT_NEAR(LegX(), 1.0f, 1e-4f);
    // Playing while disabled selects the state without moving anything.
    ASSERT_TRUE(animator->Play("Run", 0, 0.0f));
    EXPECT_NEAR(LegX(), 1.0f, 1e-4f);
    animator->SetEnabled(true);
    Frames(1);
    // The time counts from the state played while disabled: one frame from 0 at speed 4 * 0.5 = 2
    // gives 2/60. The frames run while disabled add nothing.
    EXPECT_NEAR(LegX(), 2.0f / 60.0f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStatesAndOtherLayersChangeNothing) {
    ASSERT_TRUE(animator->Play("Run", 0, 0.5f));
    // The capture starts after the first Play, whose own warning about "Missing/Bone" would
    // otherwise add to the count of three below.
    LogCapture log;
    EXPECT_FALSE(animator->Play("Dance"));
    EXPECT_FALSE(animator->Play("Fall", 1, 0.0f));
    // The state's name is known but it has no clip, which is refused like an unknown name.
    animator->states.push_back({"Empty", nullptr, 1.0f});
    EXPECT_FALSE(animator->Play("Empty"));
    EXPECT_EQ(animator->CurrentState(), "Run");
    EXPECT_NEAR(LegX(), 1.0f, 1e-5f);
    // One warning for each refused call: the unknown name, the layer other than 0 and the state
    // without a clip.
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Contains("\"Dance\""));
}

TEST_F(AnimatorTest, TrackOfAMissingObjectIsReportedAndTheOthersPlay) {
    LogCapture log;
    ASSERT_TRUE(animator->Play("Run", 0, 0.5f));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing/Bone"));
    EXPECT_NEAR(LegX(), 1.0f, 1e-5f);
}

TEST_F(AnimatorTest, AnimatedObjectDestroyedMidPlayIsSkipped) {
    ASSERT_TRUE(animator->Play("Run"));
    // The fixture's leg pointer dangles from here on, so LegX must not be called; the test looks
    // at the state time only, which has to go on counting.
    Engine::DestroyImmediate(leg);
    Frames(3);
    EXPECT_NEAR(animator->StateTime(), 3.0 / 60, 1e-6);
}

// Animators of one clip, some at the same time (started together), some
// not, each pose exactly what sampling the clip at their own time gives,
// whatever order they update in.
TEST(AnimatorSharedClipTest, EachPosesItsOwnTimeBitForBit) {
    Engine engine;
    const auto clip = ParseAnimationClip("Sway.json", Json::parse(R"({
        "length": 1.3, "loop": true,
        "tracks": [{"path": "Bone",
                    "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [1, 2, 0]},
                                 {"time": 1.3, "value": [0, 0, 0]}],
                    "rotation": [{"time": 0, "value": [10, 0, -30]}, {"time": 0.9, "value": [0, 45, 30]},
                                 {"time": 1.3, "value": [10, 0, -30]}],
                    "scale": [{"time": 0.2, "value": [1, 1, 1]}, {"time": 1.0, "value": [2, 1, 0.5]}]}]
    })"));
    struct Player {
        float start;
        float speed;
        Animator* animator = nullptr;
        Transform* bone = nullptr;
    };
    // Players 0 and 2 share a start and speed, as do 1 and 4, but they are not neighbours, so a
    // pose kept from the one updated just before would show up as wrong. Player 3 drifts away from
    // the others by its speed of 1.7.
    std::vector<Player> players = {{0.0f, 1.0f}, {0.3f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.7f}, {0.3f, 1.0f}};
    for (Player& p : players) {
        SceneObject* root = SceneObject::Create("Prop");
        p.bone = &SceneObject::Create("Bone", &root->GetTransform())->GetTransform();
        p.animator = root->AddComponent<Animator>();
        p.animator->states.push_back({"Sway", clip, 1.0f});
        p.animator->speed = p.speed;
        ASSERT_TRUE(p.animator->Play("Sway", 0, p.start));
    }
    const ClipTrack& track = clip->tracks[0];
    // Turned by the transform's own rule, for the expected rotation.
    Transform& probe = SceneObject::Create("Probe")->GetTransform();
    // 200 frames are 3.33 s, enough for the 1.3 s clip to wrap twice at speed 1 and four times at
    // speed 1.7.
    for (int frame = 0; frame < 200; ++frame) {
        engine.RunFrame(1.0 / 60);
        for (const Player& p : players) {
            // Taken from the animator's own state time, so the check is about the pose for that
            // time and not about how the time was summed.
            const float t = clip->ClipTime(p.animator->StateTime());
            probe.SetLocalEulerAngles(AnimationClip::Sample(track.rotation, t));
            ASSERT_EQ(p.bone->LocalPosition(), AnimationClip::Sample(track.position, t)) << "frame " << frame;
            ASSERT_EQ(p.bone->LocalRotation(), probe.LocalRotation()) << "frame " << frame;
            ASSERT_EQ(p.bone->LocalScale(), AnimationClip::Sample(track.scale, t)) << "frame " << frame;
        }
    }
}

// An animator out of the view range sleeps; whatever wakes it, its time is
// then exactly what it would have been awake (a twin that never leaves the
// view range keeps the count), and its pose follows once it is seen.
TEST(AnimatorSleepTest, SleepsOutOfViewAndWakesWithTheTimeItWouldHaveHad) {
    struct Case {
        const char* wake;
        std::function<void(SceneObject& far, Animator& farAnimator, Animator& twin)> act;
    };
    // The far object stands at x = 1000 and the view range reaches 100 around the origin. Moving
    // it to x = 10, or its parent by -990, brings it inside. Playing a state or toggling the
    // component leaves it outside, so these two act on the twin as well to keep the two times
    // comparable. The actions capture nothing and reach the engine of the running case through
    // Engine::Get().
    const std::vector<Case> cases{
        {"the view range nears",
         [](SceneObject&, Animator&, Animator&) { Engine::Get().SetViewRange(Vec3(1000, 0, 0), 100); }},
        {"its object moves",
         [](SceneObject& far, Animator&, Animator&) { far.GetTransform().SetPosition(Vec3(10, 0, 0)); }},
        {"its parent moves", [](SceneObject& far, Animator&,
                                Animator&) { far.GetTransform().Parent()->SetPosition(Vec3(-990, 0, 0)); }},
        {"a state is played",
         [](SceneObject&, Animator& farAnimator, Animator& twin) {
             ASSERT_TRUE(farAnimator.Play("Run", 0, 0.5f));
             ASSERT_TRUE(twin.Play("Run", 0, 0.5f));
         }},
        {"it is disabled and enabled",
         [](SceneObject&, Animator& farAnimator, Animator& twin) {
             farAnimator.SetEnabled(false);
             twin.SetEnabled(false);
             Engine::Get().RunFrame(1.0 / 60);
             farAnimator.SetEnabled(true);
             twin.SetEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wake);
        Engine engine;
        engine.SetViewRange(Vec3(0.0f), 100);
        // Both animators get the same clip, speed and start, 0.1 * 2 s = 0.2 s, so any difference
        // in time comes from sleeping. The speed of 0.7 makes each frame's step uneven, which
        // would bring out rounding if the slept time were summed in another way.
        auto make = [](const char* name, Transform* parent, const Vec3& at) {
            SceneObject* root = SceneObject::Create(name, parent);
            root->GetTransform().SetPosition(at);
            SceneObject* body = SceneObject::Create("Body", &root->GetTransform());
            SceneObject::Create("Leg", &body->GetTransform());
            auto* animator = root->AddComponent<Animator>();
            animator->states.push_back({"Run", SwingClip(true), 1.0f});
            animator->speed = 0.7f;
            EXPECT_TRUE(animator->Play("Run", 0, 0.1f));
            return animator;
        };
        Animator* twin = make("Twin", nullptr, Vec3(0.0f));
        SceneObject* holder = SceneObject::Create("Holder");
        Animator* far = make("Far", &holder->GetTransform(), Vec3(1000, 0, 0));
        // Read before any frame has run, so it is the pose that must still be there 50 frames
        // later.
        const Vec3 legAtSleep = far->GetTransform().Find("Body/Leg")->LocalPosition();
        for (int i = 0; i < 50; ++i)
            engine.RunFrame(1.0 / 60);
        ASSERT_TRUE(far->IsAsleep());
        EXPECT_FALSE(twin->IsAsleep());
        EXPECT_EQ(engine.SleeperCount(), 1u);
        // Asleep, it writes no pose but tells its time.
        EXPECT_EQ(far->GetTransform().Find("Body/Leg")->LocalPosition(), legAtSleep);
        // Exact equality, not a tolerance: the sleeper's time must match the one counted frame by
        // frame.
        EXPECT_EQ(far->StateTime(), twin->StateTime());

        c.act(far->Object(), *far, *twin);
        for (int i = 0; i < 37; ++i)
            engine.RunFrame(1.0 / 60);
        EXPECT_EQ(far->StateTime(), twin->StateTime());
        // Two of the cases leave the object outside the view range, where it may be asleep again
        // after these frames and its pose out of date.
        if (!far->IsAsleep()) {
            // Seen again, it shows the pose of its time (the leg runs 0 to 2
            // along x every 2 s).
            EXPECT_NEAR(far->GetTransform().Find("Body/Leg")->LocalPosition().x,
                        std::fmod(far->StateTime(), 2.0), 1e-4);
        }
        // Out of view again (the view range left where it was), it sleeps
        // again and keeps counting.
        engine.SetViewRange(Vec3(0, 5000, 0), 100);
        for (int i = 0; i < 20; ++i)
            engine.RunFrame(1.0 / 60);
        EXPECT_TRUE(far->IsAsleep());
        // Centred on wherever the object now stands, so this works for the cases that moved it
        // too. One frame must be enough to wake it.
        engine.SetViewRange(far->GetTransform().Position(), 100);
        engine.RunFrame(1.0 / 60);
        EXPECT_FALSE(far->IsAsleep());
        EXPECT_EQ(far->StateTime(), twin->StateTime());
    }
}

// Nothing behind the camera's plane is seen: an animator passed by more than
// its margin sleeps, one just behind does not, and turning the camera round
// wakes the first with the time it would have had.
TEST(AnimatorSleepTest, BehindTheCameraItSleepsUntilTheCameraTurns) {
    Engine engine;
    // The direction has length 2, so the distance behind the plane must not depend on it being a
    // unit vector.
    engine.SetViewRange(Vec3(0.0f), 100, Vec3(0, 0, 2)); // looks along +z
    auto make = [](const char* name, const Vec3& at) {
        SceneObject* root = SceneObject::Create(name);
        root->GetTransform().SetPosition(at);
        SceneObject* body = SceneObject::Create("Body", &root->GetTransform());
        SceneObject::Create("Leg", &body->GetTransform());
        auto* animator = root->AddComponent<Animator>();
        animator->states.push_back({"Run", SwingClip(true), 1.0f});
        EXPECT_TRUE(animator->Play("Run", 0, 0.2f));
        return animator;
    };
    // The camera's plane is z = 0. The second one stands 1 short of the margin behind it and stays
    // awake, the third 30 beyond it. All three play the same clip from the same time, so the one
    // ahead serves as the awake count for the one passed.
    Animator* ahead = make("Ahead", Vec3(0, 0, 10));
    Animator* justBehind = make("JustBehind", Vec3(3, 0, -Animator::kViewMargin + 1));
    Animator* passed = make("Passed", Vec3(0, 0, -Animator::kViewMargin - 30));
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(ahead->IsAsleep());
    EXPECT_FALSE(justBehind->IsAsleep());
    EXPECT_TRUE(passed->IsAsleep());
    // No direction: every way is seen.
    engine.SetViewRange(Vec3(0.0f), 100);
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(passed->IsAsleep());
    EXPECT_EQ(passed->StateTime(), ahead->StateTime());
    engine.SetViewRange(Vec3(0.0f), 100, Vec3(0, 0, 1));
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(1.0 / 60);
    ASSERT_TRUE(passed->IsAsleep());
    engine.SetViewRange(Vec3(0.0f), 100, Vec3(0, 0, -1)); // turned round
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(passed->IsAsleep());
    EXPECT_EQ(passed->StateTime(), ahead->StateTime());
    // The start at 0.2 * 2 s = 0.4 s and the 42 frames run since make 1.1 s, so the leg is at
    // about x = 1.1.
    EXPECT_NEAR(passed->GetTransform().Find("Body/Leg")->LocalPosition().x,
                std::fmod(passed->StateTime(), 2.0), 1e-4);
}

// A bystander: its own creation handler plays the idle state at a random
// phase on the animator of its child; the animator's default state must not
// undo that.
struct Bystander : Component {
    // Filled from the "animated" key of the template, where it names the child "Model". The
    // creation handler uses it without a null check, so the template must give it.
    Ref<Animator> animated;
    void OnCreate() override { animated->Play("Idle", 0, 0.5f); }
    static void DeclareFields(FieldList<Bystander>& f) { f.Add("animated", &Bystander::animated); }
};

class AnimatorTemplateTest : public ::testing::Test {
protected:
    // The types are registered before a template is read, and the name given here is the one the
    // template's "type" uses.
    void SetUp() override {
        RegisterAnimTypes();
        TypeRegistry::RegisterComponent<Bystander>("Test::Bystander");
        dir = std::filesystem::temp_directory_path() / ("runner_animator_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Anim");
        std::filesystem::create_directories(dir / "Prefabs");
        Resources::SetRoot(dir.string());
    }
    void TearDown() override {
        Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::filesystem::path dir;
    Engine engine;
};

TEST_F(AnimatorTemplateTest, DefaultStatePlaysAtCreationUnlessAStateWasPlayedFirst) {
    // An empty path means the animator's own object. The clip lifts it from y = 0 to 1 in 1 s, so
    // y is the clip time.
    Write("Anim/Idle.json", R"({"kind": "clip", "length": 1, "loop": true, "tracks": [
        {"path": "", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]})");
    // Both children have the same default state, but only "Model" is played by the bystander on
    // the root; "Plain" shows what the default does when left to itself.
    Write("Prefabs/Person.json", R"({"name": "Person",
        "components": [{"type": "Test::Bystander", "animated": "Model"}],
        "children": [
            {"name": "Model", "components": [{"type": "eng::Animator", "defaultState": "Idle", "speed": 1.5,
                                              "states": [{"name": "Idle", "clip": "Anim/Idle"}]}]},
            {"name": "Plain", "components": [{"type": "eng::Animator", "defaultState": "Idle",
                                              "states": [{"name": "Idle", "clip": "Anim/Idle", "speed": 2}]}]}]})");
    SceneObject* person = Instantiate("Prefabs/Person");
    auto* model = person->GetTransform().Find("Model")->Object().GetComponent<Animator>();
    auto* plain = person->GetTransform().Find("Plain")->Object().GetComponent<Animator>();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(model->speed, 1.5f);
    EXPECT_EQ(model->CurrentState(), "Idle");
    EXPECT_NEAR(model->NormalizedTime(), 0.5, 1e-6); // the bystander's phase was kept
    EXPECT_EQ(plain->CurrentState(), "Idle");
    EXPECT_NEAR(plain->NormalizedTime(), 0.0, 1e-6);
    engine.RunFrame(1.0 / 60);
    // The state's speed of 2 doubles the one frame of 1/60 s, giving y = 2/60.
    EXPECT_NEAR(plain->GetTransform().LocalPosition().y, 2.0f / 60.0f, 1e-5f);
}

} // namespace
