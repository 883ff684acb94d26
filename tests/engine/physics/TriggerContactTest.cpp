// Trigger-begin events: once per contact, on both sides, in a fixed order,
// never from disabled colliders, and safe against handlers that destroy.

#include "PhysicsTestKit.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eng;
using namespace physics_test;

namespace {

class TriggerContactTest : public ::testing::Test {
protected:
    Engine engine;
};

struct MoverCase {
    const char* name;
    Body moverBody;
    bool moverTrigger;
    bool staticTrigger;
    int expectedBegins; // over two passes through the static box
};

class MovedThroughStatic : public TriggerContactTest, public ::testing::WithParamInterface<MoverCase> {};

// The mover is placed by code every frame and passes through the static box
// (at x = 0) from x = -3 to 3, then comes back to rest inside it.
TEST_P(MovedThroughStatic, BeginsOncePerContactOnBothSides) {
    const MoverCase& c = GetParam();
    std::vector<std::string> log;
    SceneObject* fixed = MakeBox({.name = "Static", .trigger = c.staticTrigger});
    SceneObject* mover =
        MakeBox({.name = "Mover", .position = {-3, 0, 0}, .trigger = c.moverTrigger, .body = c.moverBody});
    AttachLog(fixed, log);
    AttachLog(mover, log);
    int moverStream = 0;
    int staticStream = 0;
    auto s1 = mover->GetComponent<Collider>()->TriggerBeginStream().Subscribe([&](Collider* other) {
        EXPECT_EQ(&other->Object(), fixed);
        ++moverStream;
    });
    auto s2 = fixed->GetComponent<Collider>()->TriggerBeginStream().Subscribe([&](Collider* other) {
        EXPECT_EQ(&other->Object(), mover);
        ++staticStream;
    });

    for (float x = -3.0f; x <= 3.0f; x += 0.25f) {
        mover->GetTransform().SetPosition({x, 0, 0});
        engine.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(moverStream, c.expectedBegins / 2) << "one begin for the first pass, not one per frame";
    mover->GetTransform().SetPosition({0.2f, 0, 0});
    RunFrames(engine, 10);

    EXPECT_EQ(moverStream, c.expectedBegins);
    EXPECT_EQ(staticStream, c.expectedBegins);
    std::vector<std::string> expectedLog;
    for (int i = 0; i < c.expectedBegins; ++i) {
        // The static box was made first, so its side comes first.
        expectedLog.push_back("Static:Mover");
        expectedLog.push_back("Mover:Static");
    }
    EXPECT_EQ(log, expectedLog);
    s1.Dispose();
    s2.Dispose();
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovedThroughStatic,
    ::testing::Values(MoverCase{"KinematicTriggerVsSolid", Body::Kinematic, true, false, 2},
                      MoverCase{"KinematicSolidVsTrigger", Body::Kinematic, false, true, 2},
                      MoverCase{"KinematicTriggerVsTrigger", Body::Kinematic, true, true, 2},
                      MoverCase{"KinematicSolidVsSolid", Body::Kinematic, false, false, 0},
                      MoverCase{"NoBodyTriggerVsTrigger", Body::None, true, true, 0},
                      MoverCase{"NoBodyTriggerVsSolid", Body::None, true, false, 0}),
    [](const ::testing::TestParamInfo<MoverCase>& row) { return std::string(row.param.name); });

TEST_F(TriggerContactTest, TouchingCountsAndAnyGapSeparates) {
    std::vector<std::string> log;
    MakeBox({.name = "Static"});
    SceneObject* mover =
        MakeBox({.name = "Mover", .position = {1.001f, 0, 0}, .trigger = true, .body = Body::Kinematic});
    AttachLog(mover, log);
    RunFrames(engine, 2);
    EXPECT_TRUE(log.empty());
    mover->GetTransform().SetPosition({1.0f, 0, 0}); // faces touch
    RunFrames(engine, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"Mover:Static"}));
}

TEST_F(TriggerContactTest, DisabledCollidersFireNothingAndBeginAgainWhenEnabledInside) {
    struct Case {
        const char* what;
        std::function<void(SceneObject* fixed, SceneObject* mover, bool on)> toggle;
    };
    const Case cases[] = {
        {"static collider disabled",
         [](SceneObject* f, SceneObject*, bool on) { f->GetComponent<Collider>()->SetEnabled(on); }},
        {"moving collider disabled",
         [](SceneObject*, SceneObject* m, bool on) { m->GetComponent<Collider>()->SetEnabled(on); }},
        {"static object inactive", [](SceneObject* f, SceneObject*, bool on) { f->SetActive(on); }},
        {"moving object inactive", [](SceneObject*, SceneObject* m, bool on) { m->SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> log;
        SceneObject* fixed = MakeBox({.name = "Static", .position = {0, 10, 0}, .trigger = true});
        SceneObject* mover = MakeBox({.name = "Mover", .position = {-3, 10, 0}, .body = Body::Kinematic});
        AttachLog(fixed, log);
        c.toggle(fixed, mover, false);
        for (float x = -3.0f; x <= 0.0f; x += 0.25f) {
            mover->GetTransform().SetPosition({x, 10, 0});
            engine.RunFrame(1.0 / 60);
        }
        EXPECT_TRUE(log.empty());
        c.toggle(fixed, mover, true);
        RunFrames(engine, 3);
        EXPECT_EQ(log, (std::vector<std::string>{"Static:Mover"}));
        // Off and on again within one frame still ends the contact.
        c.toggle(fixed, mover, false);
        c.toggle(fixed, mover, true);
        RunFrames(engine, 1);
        EXPECT_EQ(log.size(), 2u);
        Engine::DestroyImmediate(fixed);
        Engine::DestroyImmediate(mover);
    }
}

TEST_F(TriggerContactTest, EventsOfOneStepComeSortedByCreationIds) {
    std::vector<std::string> log;
    // The mover is made between the statics: the order must follow the ids,
    // not the order the objects were made in or found by the broadphase.
    SceneObject* a = MakeBox({.name = "A", .position = {-0.6f, 0, 0}, .trigger = true});
    SceneObject* mover = MakeBox({.name = "M", .position = {0, 20, 0}, .body = Body::Kinematic});
    SceneObject* b = MakeBox({.name = "B", .position = {0.6f, 0, 0}, .trigger = true});
    SceneObject* c = MakeBox({.name = "C", .position = {0, 0, 0.6f}, .trigger = true});
    for (SceneObject* o : {a, mover, b, c})
        AttachLog(o, log);
    RunFrames(engine, 1);
    EXPECT_TRUE(log.empty());
    mover->GetTransform().SetPosition({0, 0, 0});
    RunFrames(engine, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"A:M", "M:A", "M:B", "B:M", "M:C", "C:M"}));
}

TEST_F(TriggerContactTest, CollidersOnOneObjectNeverMeetAndEveryComponentHears) {
    std::vector<std::string> log;
    SceneObject* mover = MakeBox({.name = "M", .trigger = true, .body = Body::Kinematic});
    mover->AddComponent<BoxCollider>()->isTrigger = true; // a second box on the same object
    ContactLog* first = AttachLog(mover, log);
    AttachLog(mover, log);
    ContactLog* disabled = AttachLog(mover, log);
    disabled->SetEnabled(false);
    MakeBox({.name = "S", .position = {0.5f, 0, 0}});
    RunFrames(engine, 2);
    // Two boxes of M touch S: two contacts, each heard by the two enabled logs.
    EXPECT_EQ(log, (std::vector<std::string>{"M:S", "M:S", "M:S", "M:S"}));
    (void)first;
}

TEST_F(TriggerContactTest, HandlersThatThrowOrDestroyAreSafe) {
    struct Thrower : Component {
        void OnTriggerBegin(Collider&) override { throw std::runtime_error("handler broke"); }
    };
    struct DestroyOther : Component {
        void OnTriggerBegin(Collider& other) override { Engine::DestroyImmediate(&other.Object()); }
    };
    LogCapture capture;
    std::vector<std::string> log;
    SceneObject* mover = MakeBox({.name = "M", .trigger = true, .body = Body::Kinematic});
    mover->AddComponent<Thrower>();
    AttachLog(mover, log);
    mover->AddComponent<DestroyOther>();
    AttachLog(mover, log); // after the destroying handler: hears nothing more
    SceneObject* first = MakeBox({.name = "S1", .position = {0.3f, 0, 0}});
    SceneObject* second = MakeBox({.name = "S2", .position = {-0.3f, 0, 0}});
    AttachLog(first, log);
    AttachLog(second, log);
    RunFrames(engine, 3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "handler broke"));
    // M's side comes first for both pairs (M is older); destroying the other
    // object drops the rest of that pair, its own side included.
    EXPECT_EQ(log, (std::vector<std::string>{"M:S1", "M:S2"}));
    EXPECT_EQ(engine.GetOrCreateSystem<PhysicsWorld>().ColliderCount(), 1u);
    EXPECT_EQ(engine.GetOrCreateSystem<PhysicsWorld>().TriggerContactCount(), 0u);
}

TEST_F(TriggerContactTest, DestroyingMidContactEndsItSafely) {
    std::vector<std::string> log;
    SceneObject* mover = MakeBox({.name = "M", .trigger = true, .body = Body::Kinematic});
    AttachLog(mover, log);
    Ref<SceneObject> food = MakeBox({.name = "Food", .position = {0.5f, 0, 0}, .tag = "Food"});
    auto sub = mover->GetComponent<Collider>()->TriggerBeginStream().Subscribe([](Collider* other) {
        // As the player does with food: deferred destruction from the handler.
        if (other->CompareTag("Food")) Engine::Destroy(&other->Object());
    });
    RunFrames(engine, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"M:Food"}));
    EXPECT_FALSE(food); // destroyed at the end of the contact's frame
    RunFrames(engine, 3);
    auto& world = engine.GetOrCreateSystem<PhysicsWorld>();
    EXPECT_EQ(world.ColliderCount(), 1u);
    EXPECT_EQ(world.TriggerContactCount(), 0u);

    // The moving side destroyed while in contact with a static box.
    SceneObject* wall = MakeBox({.name = "Wall", .position = {0, 0, 0.5f}});
    RunFrames(engine, 2);
    EXPECT_EQ(world.TriggerContactCount(), 1u);
    Engine::DestroyImmediate(mover);
    RunFrames(engine, 2);
    EXPECT_EQ(world.TriggerContactCount(), 0u);
    EXPECT_EQ(world.BodyCount(), 0u);
    (void)wall;
    sub.Dispose();
}

TEST_F(TriggerContactTest, ScaledAndReparentedStaticCollidersFollowTheirObjects) {
    std::vector<std::string> log;
    SceneObject* parent = SceneObject::Create("Parent");
    SceneObject* fixed =
        MakeBox({.name = "S", .position = {0, 0, 0}, .size = {0.2f, 0.2f, 0.2f}, .trigger = true},
                &parent->GetTransform());
    SceneObject* mover = MakeBox(
        {.name = "M", .position = {0.95f, 0, 0}, .size = {0.2f, 0.2f, 0.2f}, .body = Body::Kinematic});
    AttachLog(mover, log);
    RunFrames(engine, 2);
    EXPECT_TRUE(log.empty());
    // The parent's scale grows the box to 1.8 wide: it now reaches x = 0.9,
    // past M's near face at 0.85.
    parent->GetTransform().SetLocalScale({9, 1, 1});
    RunFrames(engine, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"M:S"}));

    // Reparented under an object far away (world pose kept, then the new parent moves).
    SceneObject* far = SceneObject::Create("Far");
    far->GetTransform().SetPosition({0, 50, 0});
    fixed->GetTransform().SetParent(&far->GetTransform(), false);
    RunFrames(engine, 2);
    EXPECT_EQ(engine.GetOrCreateSystem<PhysicsWorld>().TriggerContactCount(), 0u);
    mover->GetTransform().SetPosition({0, 50, 0});
    RunFrames(engine, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"M:S", "M:S"}));
}

// A still static collider far out of the view range sleeps (the sync passes
// it by); moving it, or a parent, or the view range's coming near wakes it,
// and it is where its object is in the very next step.
TEST(SleepingColliderTest, WakesWhenMovedOrNeared) {
    struct Case {
        const char* wake;
        void (*act)(SceneObject& holder, SceneObject& fixed);
        float sensorX; // the kinematic sensor waits here
    };
    const Case cases[] = {
        {"moved next to the sensor",
         [](SceneObject&, SceneObject& fixed) {
             fixed.GetTransform().SetPosition({0, 0, 0});
         },
         0.0f},
        {"its parent moved",
         [](SceneObject& holder, SceneObject&) {
             holder.GetTransform().SetPosition({-1000, 0, 0});
         },
         0.0f},
        {"grown, then the view range nears",
         [](SceneObject&, SceneObject& fixed) {
             fixed.GetComponent<BoxCollider>()->size = {6, 1, 1};
             Engine::Get().SetViewRange({1000, 0, 0}, 50);
         },
         1003.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wake);
        Engine caseEngine;
        caseEngine.SetViewRange({0, 0, 0}, 50);
        std::vector<std::string> log;
        SceneObject* holder = SceneObject::Create("Holder");
        SceneObject* fixed =
            MakeBox({.name = "S", .position = {1000, 0, 0}, .trigger = true}, &holder->GetTransform());
        SceneObject* sensor = MakeBox({.name = "M", .position = {c.sensorX, 0, 0}, .body = Body::Kinematic});
        AttachLog(sensor, log);
        RunFrames(caseEngine, 3);
        ASSERT_TRUE(fixed->GetComponent<Collider>()->IsAsleep());
        EXPECT_FALSE(sensor->GetComponent<Collider>()->IsAsleep()) << "a body's collider never sleeps";
        EXPECT_TRUE(log.empty());
        c.act(*holder, *fixed);
        RunFrames(caseEngine, 1);
        EXPECT_EQ(log, (std::vector<std::string>{"M:S"}));
        EXPECT_FALSE(fixed->GetComponent<Collider>()->IsAsleep());
    }
}

TEST_F(TriggerContactTest, FallingDynamicBodyReportsAStaticTriggerOnce) {
    std::vector<std::string> log;
    SceneObject* zone = MakeBox({.name = "Zone", .position = {0, 2, 0}, .size = {4, 1, 4}, .trigger = true});
    MakeBox({.name = "Floor", .position = {0, -0.5f, 0}, .size = {10, 1, 10}});
    SceneObject* falling = MakeBox({.name = "Falling", .position = {0, 6, 0}, .body = Body::Dynamic});
    AttachLog(zone, log);
    RunFrames(engine, 180);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone:Falling"}));
    EXPECT_LT(falling->GetTransform().Position().y, 1.0f); // fell through the trigger onto the floor
}

} // namespace
