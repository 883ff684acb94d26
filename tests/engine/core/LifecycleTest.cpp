/*
 * Checks the order in which the engine calls component handlers, when destroyed objects go, how
 * reparenting treats positions, and how systems and nested construction batches behave. Test
 * components append a string for each handler call to the list g_events points at, and tests
 * compare that list with the sequence they expect. So g_events must point at a live vector before
 * a recording component is added: the fixture sees to it in SetUp, the batch test by hand. Frames
 * run just when a test calls RunFrame, so events that appear without it come straight from the
 * calls before.
 */
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

std::vector<std::string>* g_events = nullptr;

// The label is read at the moment of each call, so a handler that runs before the label is
// assigned records just its suffix, such as ".create".
struct Recorder : Component {
    std::string label;
    bool throwInUpdate = false;
    void OnCreate() override { g_events->push_back(label + ".create"); }
    void OnEnable() override { g_events->push_back(label + ".enable"); }
    void OnFirstFrame() override { g_events->push_back(label + ".first"); }
    void Update() override {
        // Recorded before the throw, so a failing update still leaves its event in the list.
        g_events->push_back(label + ".update");
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { g_events->push_back(label + ".late"); }
    void OnDisable() override { g_events->push_back(label + ".disable"); }
    void OnDestroy() override { g_events->push_back(label + ".destroy"); }
};

struct Ordered : Recorder {
    // Set in the constructor, so the order is in place before any handler of this component can
    // run.
    explicit Ordered(int order) { SetUpdateOrder(order); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_events = &events; }
    // Declared before the engine so it outlives the objects' last calls.
    Recorder* Add(SceneObject* o, const std::string& label) {
        // On an active object this already runs the create and enable handlers, before the label
        // is known. Tests that use this helper clear or filter the events before comparing them.
        auto* r = o->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
    std::vector<std::string> events;
    Engine engine;
};

TEST_F(LifecycleTest, FirstFrameRunsBeforeFirstUpdateAndAddingRunsCreateAtOnce) {
    auto* o = SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    // The label is set after creation here, so the creation handler saw an empty one.
    r->label = "a";
    EXPECT_EQ(events, (std::vector<std::string>{".create", ".enable"}));
    events.clear();
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"a.first", "a.update", "a.late"}));
}

// The orders are added as 10, -5, 0, 0 and must run as -5, 0, 0, 10. The two at 0 keep the order
// they were added in, p1 before p2.
TEST_F(LifecycleTest, UpdateOrderThenCreationOrder) {
    auto* o = SceneObject::Create("A");
    auto* late = o->AddComponent<Ordered>(10);
    late->label = "late";
    auto* early = o->AddComponent<Ordered>(-5);
    early->label = "early";
    auto* plain1 = o->AddComponent<Ordered>(0);
    plain1->label = "p1";
    auto* plain2 = o->AddComponent<Ordered>(0);
    plain2->label = "p2";
    engine.RunFrame(1.0 / 60);
    // The first frame's events are dropped, so the comparison looks at an ordinary later frame.
    events.clear();
    engine.RunFrame(1.0 / 60);
    std::vector<std::string> updates;
    for (auto& e : events)
        if (e.ends_with(".update")) updates.push_back(e);
    EXPECT_EQ(updates, (std::vector<std::string>{"early.update", "p1.update", "p2.update", "late.update"}));
}

TEST_F(LifecycleTest, DeferredDestructionIsVisibleUntilTheFrameEnds) {
    auto* parent = SceneObject::Create("Parent");
    auto* a = SceneObject::Create("A", &parent->GetTransform());
    auto* b = SceneObject::Create("B", &parent->GetTransform());
    Add(a, "a");
    // A Ref turns false once its object is destroyed, which the raw pointers a and b could not
    // show.
    Ref<SceneObject> refA(a), refB(b);
    DestroyChildren(parent->GetTransform());
    // Both children are only marked so far, so the parent still counts them and the Ref still
    // holds.
    EXPECT_EQ(parent->GetTransform().ChildCount(), 2);
    EXPECT_TRUE(refA);
    events.clear();
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
    // It still ran its frame before going.
    EXPECT_EQ(events.front(), "a.first");
    EXPECT_EQ(events.back(), "a.destroy");
    DestroyChildren(parent->GetTransform()); // no children: nothing happens
    // Destroying twice or destroying the gone does nothing.
    Ref<SceneObject> refParent(parent);
    Engine::Destroy(refA.Get());
    // Destruction waits for the end of the frame, so the raw pointer still names a live object at
    // the second call.
    Engine::Destroy(parent);
    Engine::Destroy(parent);
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(refParent);
}

TEST_F(LifecycleTest, AnErrorInUpdateIsLoggedAndTheNextFrameRuns) {
    LogCapture log;
    auto* o = SceneObject::Create("Thrower");
    auto* r = Add(o, "t");
    r->throwInUpdate = true;
    engine.RunFrame(1.0 / 60);
    engine.RunFrame(1.0 / 60);
    // One error per frame over two frames: the component is not switched off after its first
    // failure.
    EXPECT_EQ(log.CountOf(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("'Thrower'"));
    EXPECT_TRUE(log.Contains("boom"));
    int lates = 0;
    for (auto& e : events)
        lates += e == "t.late" ? 1 : 0;
    // LateUpdate still runs in the same frame as the failed Update, so two frames give two late
    // calls.
    EXPECT_EQ(lates, 2);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoFramesAndEnableDisableBalance) {
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", &parent->GetTransform());
    Add(child, "c");
    // Only the parent is switched off. The child is inactive through it and must get no first
    // frame, update or late update.
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    events.clear();
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(events.empty());
    parent->SetActive(true);
    engine.RunFrame(1.0 / 60);
    // The enable event comes from SetActive and the rest from the frame. The first-frame call was
    // held back through the inactive frame, not lost.
    EXPECT_EQ(events, (std::vector<std::string>{"c.enable", "c.first", "c.update", "c.late"}));
}

// A component that goes inactive or is disabled before its first frame
// gets it in the first frame it is active and enabled again, once.
TEST_F(LifecycleTest, FirstFrameWaitsForTheFrameAComponentIsActiveAgain) {
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", &parent->GetTransform());
    Add(child, "c");
    auto* d = Add(SceneObject::Create("D"), "d");
    // The two components are held back in different ways: c by its inactive parent, d by its own
    // enabled flag. Both must still be waiting for their first frame after the two frames below.
    parent->SetActive(false);
    d->SetEnabled(false);
    engine.RunFrame(1.0 / 60);
    engine.RunFrame(1.0 / 60);
    events.clear();
    // Off and on again within one frame, then on for good.
    parent->SetActive(true);
    parent->SetActive(false);
    parent->SetActive(true);
    d->SetEnabled(true);
    engine.RunFrame(1.0 / 60);
    engine.RunFrame(1.0 / 60);
    // Each switch of the parent leaves its own event, yet c.first appears once. Within a frame
    // each phase finishes for both components before the next begins, and the second frame holds
    // just updates and late updates.
    EXPECT_EQ(events, (std::vector<std::string>{"c.enable", "c.disable", "c.enable", "d.enable", "c.first",
                                                "d.first", "c.update", "d.update", "c.late", "d.late",
                                                "c.update", "d.update", "c.late", "d.late"}));
}

struct FirstFrameOnly : Component {
    void OnFirstFrame() override { g_events->push_back("only.first"); }
};
struct LateOnly : Component {
    void LateUpdate() override { g_events->push_back("lateOnly.late"); }
};
// The override is private because a class defaults to private access, so a check from outside
// cannot name it. The type must then count as having an Update, or the engine would skip it.
class HiddenUpdate : public Component {
    void Update() override { g_events->push_back("hidden.update"); }
};

// The engine walks only the components whose type has its own Update or
// LateUpdate (an override in a base class counts; one it cannot see counts too).
static_assert(HasOwnUpdate<Recorder>() && HasOwnLateUpdate<Recorder>());
// Ordered declares neither handler itself; it counts through the overrides it inherits from
// Recorder.
static_assert(HasOwnUpdate<Ordered>() && HasOwnLateUpdate<Ordered>());
static_assert(!HasOwnUpdate<FirstFrameOnly>() && !HasOwnLateUpdate<FirstFrameOnly>());
static_assert(!HasOwnUpdate<LateOnly>() && HasOwnLateUpdate<LateOnly>());
static_assert(HasOwnUpdate<HiddenUpdate>());

TEST_F(LifecycleTest, ComponentsWithoutPerFrameCallsStillStartAndOthersStillRun) {
    auto* o = SceneObject::Create("A");
    o->AddComponent<FirstFrameOnly>();
    o->AddComponent<LateOnly>();
    o->AddComponent<HiddenUpdate>();
    engine.RunFrame(1.0 / 60);
    // FirstFrameOnly has no per-frame handler to be walked for, but must still get its first-frame
    // call. The phases keep their order across the three components.
    EXPECT_EQ(events, (std::vector<std::string>{"only.first", "hidden.update", "lateOnly.late"}));
}

TEST_F(LifecycleTest, ReparentKeepsWorldPoseOrLocalPlacement) {
    auto* a = SceneObject::Create("A");
    a->GetTransform().SetLocalPosition({10, 0, 0});
    a->GetTransform().SetLocalScale({2, 2, 2});
    auto* b = SceneObject::Create("B");
    b->GetTransform().SetLocalPosition({1, 2, 3});
    b->GetTransform().SetParent(&a->GetTransform(), true);
    // Keeping the world pose: b stays at x = 1, so under a parent at 10 with scale 2 its local x
    // becomes (1 - 10) / 2 = -4.5.
    EXPECT_NEAR(b->GetTransform().Position().x, 1, 1e-5);
    EXPECT_NEAR(b->GetTransform().LocalPosition().x, -4.5, 1e-5);
    auto* c = SceneObject::Create("C");
    c->GetTransform().SetLocalPosition({1, 0, 0});
    c->GetTransform().SetParent(&a->GetTransform(), false);
    // Keeping the local placement: local x stays 1, so the world x becomes 10 + 2 * 1 = 12.
    EXPECT_NEAR(c->GetTransform().Position().x, 12, 1e-5);
    // c is already a child of a, so this would close a loop in the hierarchy and is refused.
    EXPECT_THROW(a->GetTransform().SetParent(&c->GetTransform()), EngineError);
    EXPECT_THROW((void)a->GetTransform().GetChild(5), EngineError);
}

TEST_F(LifecycleTest, DestroyingItselfMidUpdateIsSafe) {
    struct SelfDestroyer : Component {
        // The object goes while its own Update is still on the stack. The second frame below
        // checks that the engine no longer tries to call it.
        void Update() override { Engine::DestroyImmediate(&Object()); }
    };
    auto* o = SceneObject::Create("S");
    o->AddComponent<SelfDestroyer>();
    Ref<SceneObject> ref(o);
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(ref);
    engine.RunFrame(1.0 / 60);
}

TEST_F(LifecycleTest, DelayedDestructionHappensAfterItsTime) {
    auto* o = SceneObject::Create("D");
    Ref<SceneObject> ref(o);
    Engine::Destroy(o, 0.1);
    // Five frames make about 0.083 s, short of the 0.1 s delay; the sixth reaches it.
    for (int i = 0; i < 5; ++i)
        engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(ref);
    engine.RunFrame(1.0 / 60);
    EXPECT_FALSE(ref);
}

} // namespace

// Work done between frames (a command that builds thousands of levels and
// runs no frame) frees what it destroys: the memory does not wait for the
// end of a frame that never comes.
struct CountsItsLife : Component {
    // Counted in the constructor and destructor, so it shows when components are really freed, not
    // when they are marked destroyed.
    static inline int alive = 0;
    CountsItsLife() { ++alive; }
    ~CountsItsLife() override { --alive; }
};

TEST(ReleaseDestroyed, FreesDestroyedObjectsWithoutAFrame) {
    Engine engine;
    for (int i = 0; i < 3; ++i) {
        SceneObject* level = SceneObject::Create("Level");
        SceneObject::Create("Row", &level->GetTransform())->AddComponent<CountsItsLife>();
        // Destroying the level takes its Row child along, and with it the counted component.
        Engine::DestroyImmediate(level);
    }
    EXPECT_EQ(CountsItsLife::alive, 3) << "kept until the end of a frame";
    engine.ReleaseDestroyed();
    EXPECT_EQ(CountsItsLife::alive, 0);
}

namespace {

struct CountingSystem : System {
    int steps = 0;
    void FixedStep(float) override { ++steps; }
};
struct OtherSystem : System {};

TEST(SystemLookup, EachEngineFindsOnlyTheSystemsItMade) {
    CountingSystem* first = nullptr;
    {
        Engine engine;
        // Looking a system up does not create it; it is null until GetOrCreateSystem has made one.
        EXPECT_EQ(engine.FindSystem<CountingSystem>(), nullptr);
        first = &engine.GetOrCreateSystem<CountingSystem>();
        EXPECT_EQ(engine.FindSystem<CountingSystem>(), first);
        EXPECT_EQ(&engine.GetOrCreateSystem<CountingSystem>(), first);
        EXPECT_EQ(engine.FindSystem<OtherSystem>(), nullptr);
        engine.RunFrame(1.0 / 60.0);
        EXPECT_EQ(first->steps, 1);
    }
    // A later engine starts without the earlier engine's systems.
    Engine engine;
    // The earlier engine is gone by now, so a lookup remembered per type rather than per engine
    // would give a dangling pointer here.
    EXPECT_EQ(engine.FindSystem<CountingSystem>(), nullptr);
    CountingSystem& second = engine.GetOrCreateSystem<CountingSystem>();
    EXPECT_EQ(second.steps, 0);
    EXPECT_EQ(engine.FindSystem<CountingSystem>(), &second);
}

// Creation handlers that build more: each batch still creates and enables
// exactly its own components, in order, with the lists reused between them.
struct BuildsOnCreate : Component {
    int children = 0;
    void OnCreate() override {
        g_events->push_back(Object().Name() + ".create");
        // Built children keep a count of 0, which ends the recursion after one level.
        if (children == 0) return;
        // As an instantiation does: the children's handlers run when this build ends.
        Engine::Get().BeginConstruction();
        for (int i = 0; i < children; ++i) {
            SceneObject* child = SceneObject::Create(Object().Name() + std::to_string(i), &GetTransform());
            child->AddComponent<BuildsOnCreate>();
        }
        Engine::Get().EndConstruction();
    }
    void OnEnable() override { g_events->push_back(Object().Name() + ".enable"); }
};

TEST(ConstructionBatches, NestedBuildsCreateAndEnableTheirOwnComponents) {
    std::vector<std::string> events;
    g_events = &events;
    Engine engine;
    for (int round = 0; round < 3; ++round) {
        events.clear();
        engine.BeginConstruction();
        SceneObject* a = SceneObject::Create("A");
        // The open batch holds back OnCreate until EndConstruction, so the count of 2 is set in
        // time. Outside a batch OnCreate would run inside AddComponent and see 0.
        a->AddComponent<BuildsOnCreate>()->children = 2;
        SceneObject::Create("B")->AddComponent<BuildsOnCreate>();
        engine.EndConstruction();
        // A's create handler opens an inner batch, which creates and enables A0 and A1 before that
        // handler returns. Then the outer batch goes on with B.create and enables its own two, A
        // and B.
        EXPECT_EQ(events, (std::vector<std::string>{"A.create", "A0.create", "A1.create", "A0.enable",
                                                    "A1.enable", "B.create", "A.enable", "B.enable"}))
            << "round " << round;
        Engine::DestroyImmediate(a);
    }
    // The list is local to this test, so the pointer must not outlive it. The engine is torn down
    // after this line, which works because BuildsOnCreate records nothing when disabled or
    // destroyed.
    g_events = nullptr;
}

} // namespace
