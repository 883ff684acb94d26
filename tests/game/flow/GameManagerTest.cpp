// The level flow on the headless loop (exact 1/60 s frames): when each
// stream fires, which level is loaded, and what a failed load leaves.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "game/common/IAdService.h"
#include "game/common/ServiceLocator.h"
#include "game/flow/GameFlowTypes.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevelTypes.h"
#include "game/level/Level.h"
#include "game/level/LevelDifficulty.h"
#include "game/player/GamePlayerTypes.h"
#include "game/player/Player.h"
#include "game/startup/GameTypes.h"

#include <cmath>

namespace {

using eng::rx::Unit;
using Game::GameManager;

// With this step 60 frames make one second and 3 frames make 0.05 s, which is how the tests turn
// delays into frame counts.
constexpr double kFrame = 1.0 / 60.0;

// An ad service whose start routine ends when the test says so.
struct FakeAds : Game::IAdService {
    int startCalls = 0;
    // Set by a test to let the waiting start routine go on.
    bool ready = false;
    bool ended = false;
    int AdSkipLevelCount() const override { return 0; }
    eng::rx::Observable<bool> RewardedAdReadyStream() const override { return {}; }
    void ShowInterstitial(std::function<void()>, std::function<void(bool)>) override {}
    void ShowRewardedAd(const std::string&, std::function<void()>, std::function<void(bool)>) override {}
    void InitializeStream(eng::rx::Observable<Unit>, eng::rx::Observable<Unit>,
                          eng::rx::Observable<int>) override {}
    void TryStartBanner() override {}
    eng::Routine StartAdWhenReady() override {
        // Counted before the wait, so startCalls shows that the routine began and ended shows that
        // it got past the wait.
        ++startCalls;
        // The condition reads the member through this, so the object has to stay alive while the
        // routine waits.
        co_await eng::WaitUntil([this] { return ready; });
        ended = true;
    }
};

// A level that the test can fail: the game manager handles a level failure
// like the death of the player (both start the failure through one gate).
struct FailingLevel : Game::Level {
    // Publishes through the subject of the base class, so the manager receives it through its
    // ordinary level subscription.
    void Fail() { levelFailSubject.OnNext(); }
    // Binds the field names to the members of Game::Level, so that a template naming this type
    // fills the same fields as one with a plain level.
    static void DeclareFields(eng::FieldList<FailingLevel>& f) {
        f.Add("gameParameter", &Game::Level::gameParameter);
        f.Add("roadTemplate", &Game::Level::roadTemplate);
        f.Add("checkerTemplate", &Game::Level::checkerTemplate);
        f.Add("foodTemplate", &Game::Level::foodTemplate);
        f.Add("blockTemplate", &Game::Level::blockTemplate);
        f.Add("personTemplate", &Game::Level::personTemplate);
        f.Add("roadRoot", &Game::Level::roadRoot);
        f.Add("objectRoot", &Game::Level::objectRoot);
        f.Add("totalDistance", &Game::Level::totalDistance);
    }
};

// Works only while the current level is a FailingLevel. The ASSERT returns from this helper and
// not from the calling test, which goes on with the failure recorded.
void Fail(GameManager& manager) {
    auto* level = dynamic_cast<FailingLevel*>(manager.currentLevel.Get());
    ASSERT_NE(level, nullptr);
    level->Fail();
}

// One recorded signal of the manager, stamped with the frame and time at which it arrived. Only
// "load" fills number and level; other events keep -1 and an empty string.
struct Event {
    std::string name;
    std::uint64_t frame = 0;
    double time = 0;
    int number = -1;
    std::string level;
};

// Runs a game manager on a real engine with the test data and records its streams as a list of
// events, which the tests then question by name and order.
class Flow : public ::testing::Test {
protected:
    Flow() {
        eng::RegisterRenderTypes();
        eng::RegisterPhysicsTypes();
        Game::RegisterGameFlowTypes();
        Game::RegisterGameLevelTypes();
        Game::RegisterGamePlayerTypes();
        // Has to be registered before a template that names this type is loaded.
        eng::TypeRegistry::RegisterComponent<FailingLevel>("Test::FailingLevel");
        // The cache is emptied whenever the root changes, because the same asset name, such as
        // "GameParameter", is loaded from both roots and a cached copy would come from the wrong
        // one.
        eng::Resources::ClearCache();
        eng::Resources::SetRoot(RUNNER_TEST_DIR "/data");
        // A fixed seed makes the generated layouts the same on each run of a test.
        eng::Random::Seed(4242);
        Game::ServiceLocator::Reset();
    }
    ~Flow() override {
        // The callbacks write to events, which as the last member is destroyed before the engine.
        // Disposing of them first keeps them from running during the teardown.
        subscriptions.Dispose();
        Game::ServiceLocator::Reset();
        eng::Resources::ClearCache();
        // Tests without this fixture load from the shipped assets, so the root goes back there.
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
    }

    // Builds a manager without running a frame. The first level loads in the first frame, so the
    // fields, the input streams and the recording must all be in place before this returns.
    GameManager* MakeManager(int totalLevelCount = 1, int currentLevelNumber = 0) {
        levelRoot = eng::SceneObject::Create("LevelRoot");
        GameManager* manager = eng::SceneObject::Create("GameManager")->AddComponent<GameManager>();
        manager->levelRoot = levelRoot;
        manager->playerTemplate = eng::TemplateRef("Prefabs/Player");
        manager->totalLevelCount = totalLevelCount;
        manager->currentLevelNumber = currentLevelNumber;
        manager->InitializeStream(nextLevel.AsObservable(), reloadLevel.AsObservable());
        Record(*manager);
        return manager;
    }

    // Subscribes to each stream of the manager. The completion ratio belongs to a level and not to
    // the manager, so every load adds a further subscription to the level just loaded.
    void Record(GameManager& manager) {
        subscriptions.Add(manager.LoadLevelStream().Subscribe([this](const Game::LevelLoad& load) {
            Add("load", load.second, load.first->Object().Name());
            // The first ratio of 1 or more of this level is its completion.
            auto done = std::make_shared<bool>(false);
            subscriptions.Add(load.first->CompletePercentageStream().Subscribe([this, done](float ratio) {
                // The ratio may be published again after it has reached 1. The flag, held by
                // pointer so that copies of the callback share it, lets only the first one
                // through; each load gets its own.
                if (ratio < 1.0f || *done) return;
                *done = true;
                Add("complete");
            }));
        }));
        subscriptions.Add(manager.GameStartStream().Subscribe([this] { Add("start"); }));
        subscriptions.Add(manager.LevelEndStream().Subscribe([this] { Add("end"); }));
        subscriptions.Add(manager.LevelFailedStream().Subscribe([this] { Add("failed"); }));
    }
    void Add(const std::string& name, int number = -1, const std::string& level = "") {
        events.push_back({name, eng::Time::FrameCount(), eng::Time::Now(), number, level});
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine.RunFrame(kFrame);
    }
    // Runs frames until an event of that name has happened `count` times (at most `limit` frames).
    const Event& RunUntil(const std::string& name, int count = 1, int limit = 2000) {
        // The count is checked before each frame, so an event that has already happened costs no
        // frame.
        for (int i = 0; i < limit && Count(name) < count; ++i)
            engine.RunFrame(kFrame);
        // Expects the exact count: an event that came too often fails here just like one that
        // never came.
        EXPECT_EQ(Count(name), count) << "waiting for " << name;
        static const Event none;
        // The reference points into events, which may move its elements when it grows. Callers
        // that run more frames take a copy.
        return Count(name) >= count ? Nth(name, count) : none;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Event& e : events)
            n += e.name == name ? 1 : 0;
        return n;
    }
    // n counts from 1 and goes down only on a matching name. With load, start, load and n = 2, the
    // first load leaves 1, start is skipped, and the second load reaches 0 and is returned.
    const Event& Nth(const std::string& name, int n) const {
        for (const Event& e : events)
            if (e.name == name && --n == 0) return e;
        static const Event none;
        return none;
    }
    // Kinds and places of the objects a level holds, to tell two layouts apart.
    static std::vector<std::pair<std::string, eng::Vec3>> Layout(const Game::Level& level) {
        std::vector<std::pair<std::string, eng::Vec3>> out;
        // Copies names and positions, so a layout stays usable after its level has been destroyed.
        for (const eng::Transform* t : level.objectRoot->GetTransform().Children())
            out.emplace_back(t->Object().Name(), t->LocalPosition());
        return out;
    }

    // Declared before the engine, so that they outlive what subscribes to them.
    eng::rx::Subject<Unit> nextLevel;
    eng::rx::Subject<Unit> reloadLevel;
    eng::Engine engine;
    eng::rx::CompositeDisposable subscriptions;
    eng::SceneObject* levelRoot = nullptr;
    std::vector<Event> events;
};

TEST_F(Flow, TheRunStartsExactlyOneFrameAfterTheLoad) {
    MakeManager();
    RunFrames(1);
    ASSERT_EQ(Count("load"), 1);
    EXPECT_EQ(Nth("load", 1).frame, 1u);
    EXPECT_EQ(Count("start"), 0);
    RunFrames(1);
    ASSERT_EQ(Count("start"), 1);
    EXPECT_EQ(Nth("start", 1).frame, 2u);
}

TEST_F(Flow, CompletionIsCountedOnceAndEndsTheLevel50msLater) {
    GameManager* manager = MakeManager();
    const Event complete = RunUntil("complete");
    const Event end = RunUntil("end");
    // 50 ms at 60 frames per second are 0.05 * 60 = 3 frames.
    EXPECT_EQ(end.frame, complete.frame + 3);
    EXPECT_NEAR(end.time - complete.time, 0.05, 1e-9);
    EXPECT_FALSE(manager->IsGameStarted());
    ASSERT_NE(manager->CurrentPlayer(), nullptr);
    EXPECT_FALSE(manager->CurrentPlayer()->IsMoving());
    // Four more seconds, during which the level stays complete, must not produce a second end or a
    // late failure.
    RunFrames(240);
    EXPECT_EQ(Count("end"), 1);
    EXPECT_EQ(Count("failed"), 0);
    EXPECT_EQ(Count("load"), 1); // the next level waits for the screens
}

TEST_F(Flow, CompletionNeedsTheWholeLevelLength) {
    // Level0 is 2 rows of 1.6: 3.2 world units at 0.04 per frame.
    MakeManager();
    const Event start = RunUntil("start");
    const Event complete = RunUntil("complete");
    const std::uint64_t frames = complete.frame - start.frame;
    // 3.2 / 0.04 = 80 frames. One frame either way is allowed for rounding in the summed distance.
    EXPECT_GE(frames, 79u);
    EXPECT_LE(frames, 81u);
}

TEST_F(Flow, AFailureShowsOneSecondLaterAndTheSameNumberReloads) {
    // Number 1 of 2 templates gives 1 % 2 = 1, so Level1 is used, and being above 0 it is
    // generated with random objects.
    GameManager* manager = MakeManager(2, 1);
    RunUntil("start");
    RunFrames(10);
    Game::Player* player = manager->CurrentPlayer();
    Game::Level* level = manager->currentLevel.Get();
    ASSERT_NE(player, nullptr);
    const auto firstLayout = Layout(*level);
    // An empty first layout would make the later comparison pass without showing that anything was
    // generated anew.
    ASSERT_FALSE(firstLayout.empty());
    Fail(*manager);
    // The failure is raised between frames, so the count starts from the last frame run and the
    // delay is a full 60 frames.
    const std::uint64_t failFrame = eng::Time::FrameCount();
    const double failTime = eng::Time::Now();
    const Event failed = RunUntil("failed");
    EXPECT_EQ(failed.frame, failFrame + 60);
    EXPECT_NEAR(failed.time - failTime, 1.0, 1e-9);
    Fail(*manager); // a second failure event changes nothing
    // Two seconds are enough for a second one-second delay to run out, had the repeated failure
    // started one.
    RunFrames(120);
    EXPECT_EQ(Count("failed"), 1);
    EXPECT_EQ(Count("end"), 0);

    // The failed screen ends: the same number again, generated anew.
    reloadLevel.OnNext();
    // No frame has run since the signal: the reload happens inside OnNext itself.
    ASSERT_EQ(Count("load"), 2);
    EXPECT_EQ(Nth("load", 2).number, 1);
    EXPECT_EQ(Nth("load", 2).level, "Level1");
    Game::Level* retry = manager->currentLevel.Get();
    ASSERT_NE(retry, nullptr);
    // The old level exists until the end of the frame, so the new one cannot have been given the
    // same address.
    EXPECT_NE(retry, level);
    // The random sequence has moved on since the first load and is not seeded again, so the same
    // number gives a different layout.
    EXPECT_NE(Layout(*retry), firstLayout);
    EXPECT_NE(manager->CurrentPlayer(), player);
    RunFrames(1);
    EXPECT_EQ(levelRoot->GetTransform().ChildCount(), 2); // the old player and level are gone
    EXPECT_EQ(Count("start"), 2);
}

// The shipped player, without leg segments at the start, runs into a step
// one level up and crashes: its death fails the level 1 s later.
class ShippedFlow : public Flow {
protected:
    // The base constructor has already pointed the resources at the test data, so the cache is
    // cleared once more before the root moves to the shipped assets.
    ShippedFlow() {
        Game::RegisterGameTypes();
        eng::Resources::ClearCache();
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
    }
};

TEST_F(ShippedFlow, ThePlayersDeathFailsTheLevelOneSecondLater) {
    GameManager* manager = MakeManager(2, 1);
    RunUntil("start");
    Game::Player* player = manager->CurrentPlayer();
    ASSERT_NE(player, nullptr);
    std::uint64_t deathFrame = 0;
    double deathTime = 0;
    // Noted inside the callback, because the delay is measured from the frame of the death and not
    // from the moment the test sees it.
    subscriptions.Add(player->DeadStream().Subscribe([&] {
        deathFrame = eng::Time::FrameCount();
        deathTime = eng::Time::Now();
    }));
    // A step to height 1 on row 2, before the first generated object (row 5).
    eng::SceneObject* step = eng::SceneObject::Create("Step", &levelRoot->GetTransform());
    step->GetTransform().SetLocalPosition({0.0f, -1.6f, 3.2f});
    // The width is 4 blocks of 1.6 = 6.4, and the position z = 3.2 is row 2. The height scale of 2
    // * 1.6 is doubled again by the riser, giving 6.4 in all.
    step->GetTransform().SetLocalScale({6.4f, 2.0f * 1.6f, 1.6f});
    eng::SceneObject* stepRoot = eng::SceneObject::Create("Riser", &step->GetTransform());
    stepRoot->GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f}); // y scale = height + 1
    eng::SceneObject* face = eng::SceneObject::Create("Block", &stepRoot->GetTransform());
    face->SetTag("Block");
    // The centre lies at -1.6 + 0.25 * 6.4 = 0, and half of 6.4 makes the block 3.2 high. A unit
    // box therefore reaches from -1.6 to 1.6, so its top is one block size above zero.
    face->GetTransform().SetLocalPosition({0.0f, 0.25f, 0.5f});
    face->GetTransform().SetLocalScale({1.0f, 0.5f, 1.0f});
    face->AddComponent<eng::BoxCollider>();

    const Event failed = RunUntil("failed", 1, 600);
    // Zero would mean that the death was never published, and the comparison with deathFrame + 60
    // would say nothing.
    ASSERT_GT(deathFrame, 0u);
    EXPECT_TRUE(player->IsCrashed());
    EXPECT_EQ(failed.frame, deathFrame + 60);
    EXPECT_NEAR(failed.time - deathTime, 1.0, 1e-9);
    EXPECT_EQ(Count("end"), 0);
}

// Levels 100, 200, ... come back to the hand-made Level0 by the modulo rule;
// they are generated onto the next empty template instead, one road each,
// while level 0 keeps its authored road.
TEST_F(ShippedFlow, MultiplesOfTheTemplateCountBuildOneRoad) {
    GameManager* manager = MakeManager(100, 0);
    RunUntil("start");
    // Counts the road pieces made from the checker template. It looks up the current level on each
    // call, so it follows the manager from load to load.
    auto finishLines = [&] {
        int finishes = 0;
        for (const eng::Transform* t : manager->currentLevel->roadRoot->GetTransform().Children())
            finishes += t->Object().SourceTemplate() == manager->currentLevel->checkerTemplate.Path() ? 1 : 0;
        return finishes;
    };
    EXPECT_EQ(Nth("load", 1).level, "Level0");
    EXPECT_EQ(finishLines(), 1);
    // The authored road already has its finish line, and no segments exist because nothing was
    // generated.
    EXPECT_TRUE(manager->currentLevel->Segments.empty());
    for (const int number : {100, 200, 1000}) {
        SCOPED_TRACE(number);
        // 100 % 100, 200 % 100 and 1000 % 100 are all 0, which would pick Level0; the name
        // expected below is Level1.
        manager->LoadLevel(number);
        const Game::Level& level = *manager->currentLevel;
        EXPECT_EQ(Count("load"), 1 + (number == 100 ? 1 : number == 200 ? 2 : 3));
        EXPECT_EQ(level.Object().Name(), "Level1");
        EXPECT_EQ(finishLines(), 1);
        // Run-in, a piece and a step per segment, run-out, finish: nothing else.
        EXPECT_EQ(level.roadRoot->GetTransform().ChildCount(),
                  static_cast<int>(level.Segments.size()) * 2 + 3);
        // Lets the replaced level and player be destroyed before the next load.
        RunFrames(1);
    }
}

// The game generates each level with the values of its own level number.
TEST_F(ShippedFlow, LaterLevelsAreGeneratedWithTheirPlaceOnTheCurve) {
    GameManager* manager = MakeManager(100, 1);
    RunUntil("start");
    // A copy, so that the comparison values do not depend on the level, which is replaced in the
    // loop.
    const Game::GameParameter shipped = *manager->currentLevel->gameParameter;
    const Game::GameParameter late = Game::ParametersForLevel(shipped, 40);
    // The shipped tuning draws other segments on level 40 than on level 1.
    ASSERT_NE(late.SegmentLengthRange, shipped.SegmentLengthRange);
    int checked = 0;
    // Layouts are random, so several loads are sampled instead of trusting a single one.
    for (int load = 0; load < 6; ++load) {
        manager->LoadLevel(40);
        const std::vector<Game::RoadSegment>& segments = manager->currentLevel->Segments;
        ASSERT_FALSE(segments.empty());
        // The last segment is left out because it has no successor to measure a rise against.
        // Writing i + 1 < size also avoids subtracting from an unsigned size.
        for (std::size_t i = 0; i + 1 < segments.size(); ++i, ++checked) {
            EXPECT_GE(segments[i].Length(), late.SegmentLengthRange.x * 10);
            // The upper end is excluded. A range of {5, 15}, for example, allows lengths from 50
            // to below 150.
            EXPECT_LT(segments[i].Length(), late.SegmentLengthRange.y * 10);
            const int rise = segments[i + 1].Height - segments[i].Height;
            // The road stays level or climbs by an amount in the range, upper end excluded; a drop
            // fails. With {1, 5} the allowed rises are 0, 1, 2, 3 and 4.
            EXPECT_TRUE(rise == 0 ||
                        (rise >= late.ElevationHeightRange.x && rise < late.ElevationHeightRange.y))
                << rise;
        }
        RunFrames(1);
    }
    // Makes sure the loop really compared a fair number of segments and did not pass for lack of
    // data.
    EXPECT_GE(checked, 10);
}

TEST_F(Flow, AFailureBetweenCompletionAndLevelEndChangesNothing) {
    GameManager* manager = MakeManager();
    RunUntil("complete");
    // The 3 frames between completion and level end are still open here, which is the window this
    // test needs.
    ASSERT_EQ(Count("end"), 0);
    Fail(*manager); // the player still runs here and may meet a bystander
    // Two seconds cover both the 50 ms to the level end and the one second a failure would take to
    // show.
    RunFrames(120);
    EXPECT_EQ(Count("end"), 1);
    EXPECT_EQ(Count("failed"), 0);
    EXPECT_EQ(Count("load"), 1);
}

TEST_F(Flow, TheTemplateIndexIsTheNumberModuloTheCount) {
    // 4 % 3 = 1 picks Level1; the next number, 5 % 3 = 2, picks Level2. The number itself is not
    // wrapped.
    MakeManager(3, 4);
    RunUntil("end");
    ASSERT_EQ(Count("load"), 1);
    EXPECT_EQ(Nth("load", 1).number, 4);
    EXPECT_EQ(Nth("load", 1).level, "Level1");
    nextLevel.OnNext(); // the complete screen ended
    ASSERT_EQ(Count("load"), 2);
    EXPECT_EQ(Nth("load", 2).number, 5);
    EXPECT_EQ(Nth("load", 2).level, "Level2");
}

TEST_F(Flow, NumberZeroIsPlayedAsAuthoredAndHigherNumbersAreGenerated) {
    GameManager* manager = MakeManager(1, 0);
    RunFrames(1);
    EXPECT_EQ(manager->currentLevel->roadRoot->GetTransform().ChildCount(), 0);
    manager->LoadLevel(1);
    // 1 % 1 = 0, so the template is the same as for number 0. The number and not the template
    // decides whether a road is generated.
    EXPECT_EQ(Nth("load", 2).level, "Level0");
    // 2 rows: run-in, one road piece and step, run-out, finish.
    EXPECT_EQ(manager->currentLevel->roadRoot->GetTransform().ChildCount(), 5);
    EXPECT_EQ(manager->currentLevel->Segments.size(), 1u);
}

TEST_F(Flow, ThePreviousPlayerAndLevelNoLongerReachTheManager) {
    GameManager* manager = MakeManager(2, 1);
    RunUntil("start");
    Game::Player* oldPlayer = manager->CurrentPlayer();
    auto* oldLevel = dynamic_cast<FailingLevel*>(manager->currentLevel.Get());
    ASSERT_NE(oldLevel, nullptr);
    // Replaces player and level while the run is going on; the pointers taken above remain valid
    // until the next frame ends.
    manager->LoadLevel(1);
    // Until the frame ends the old ones still exist and still publish.
    ASSERT_TRUE(oldPlayer->IsAlive());
    oldLevel->Fail();
    // Far beyond the length of the level, so it would complete the run if the manager still
    // listened to the old level.
    oldLevel->OnTraveledDistance(1000.0f);
    // 1.5 seconds, longer than the delay of a failure and that of a level end, so either would
    // have shown by now.
    RunFrames(90);
    EXPECT_EQ(Count("failed"), 0);
    EXPECT_EQ(Count("end"), 0);
    EXPECT_TRUE(manager->IsGameStarted());
    EXPECT_EQ(levelRoot->GetTransform().ChildCount(), 2);
}

TEST_F(Flow, TheFirstFrameStartsTheAdsAfterTheLoad) {
    auto ads = std::make_shared<FakeAds>();
    // Registered before the first frame, in which the manager starts the ads.
    Game::ServiceLocator::Register<Game::IAdService>(ads);
    MakeManager();
    RunFrames(1);
    EXPECT_EQ(Count("load"), 1);
    EXPECT_EQ(ads->startCalls, 1);
    RunFrames(5);
    EXPECT_FALSE(ads->ended);
    EXPECT_EQ(Count("start"), 1); // the game does not wait for the ads
    // The routine polls this flag, so it ends in the next frame.
    ads->ready = true;
    RunFrames(1);
    EXPECT_TRUE(ads->ended);
}

TEST_F(Flow, WithoutAnAdServiceTheGameGoesOn) {
    // Created before the manager so that it catches the warning of the first frame. The fixture
    // has already emptied the registry, so no service is found.
    eng::LogCapture log;
    MakeManager();
    RunFrames(2);
    EXPECT_EQ(Count("start"), 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "no IAdService"));
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 0);
}

// A load that cannot finish: an error from the engine's boundary, no
// announcement, no start, no ads, and the frames go on.
TEST_F(Flow, ALoadThatFailsAnnouncesNothing) {
    struct Case {
        const char* name;
        int count;
        int number;
        bool badParameters;
        int childrenLeft; // under the level root
        const char* fragment;
    };
    // Count and number choose the template by modulo: 5 % 6 = 5, 3 % 4 = 3, 4 % 5 = 4 and 1 % 2 =
    // 1. In the last row the count is 0, which must be reported before any modulo is taken.
    const Case cases[] = {
        {"no level template", 6, 5, false, 1, "template not found: \"Levels/Level5\""},
        {"a template without Game::Level", 4, 3, false, 1, "has no Game::Level"},
        {"a level without length", 5, 4, false, 2, "cannot be played"},
        {"parameters that cannot generate", 2, 1, true, 2, "could not be generated"},
        {"no template count", 0, 0, false, 0, "totalLevelCount is 0"},
    };
    // The test edits this loaded asset in place and relies on the level using the same object.
    auto parameters = eng::Resources::Load<Game::GameParameter>("GameParameter");
    ASSERT_NE(parameters, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        const Game::IntPair saved = parameters->SegmentLengthRange;
        if (c.badParameters) parameters->SegmentLengthRange = {0, 0};
        // A new service for each case, so startCalls begins at 0; registering it replaces the one
        // before.
        auto ads = std::make_shared<FakeAds>();
        Game::ServiceLocator::Register<Game::IAdService>(ads);
        eng::LogCapture log;
        GameManager* manager = MakeManager(c.count, c.number);
        // A good load would happen in the first frame and the start in the second, so three frames
        // would show either.
        RunFrames(3);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.fragment));
        if (c.badParameters) {
            EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "nothing generated"));
        }
        EXPECT_EQ(Count("load"), 0);
        EXPECT_EQ(Count("start"), 0);
        EXPECT_EQ(ads->startCalls, 0);
        EXPECT_EQ(levelRoot->GetTransform().ChildCount(), c.childrenLeft);
        EXPECT_FALSE(manager->IsGameStarted());
        // Put back before the next case, which would otherwise load with the broken range.
        parameters->SegmentLengthRange = saved;
        // Destroyed at once and not at the end of a frame, so that the next case begins without
        // this manager and its level root.
        eng::Engine::DestroyImmediate(&manager->Object());
        eng::Engine::DestroyImmediate(levelRoot);
    }
}

TEST_F(Flow, ABadCountChangesNothingOfTheCurrentLevel) {
    GameManager* manager = MakeManager();
    RunUntil("start");
    Game::Level* level = manager->currentLevel.Get();
    manager->totalLevelCount = 0;
    // Called directly and not from within a frame, so the error reaches the test instead of ending
    // up in the log.
    EXPECT_THROW(manager->LoadLevel(1), eng::EngineError);
    // Had the failed call asked for the old level or player to be destroyed, this frame would have
    // carried it out.
    RunFrames(1);
    EXPECT_EQ(manager->currentLevel.Get(), level);
    EXPECT_EQ(levelRoot->GetTransform().ChildCount(), 2);
    EXPECT_TRUE(manager->IsGameStarted());
}

} // namespace
