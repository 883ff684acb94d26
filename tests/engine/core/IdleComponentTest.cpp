// Disabled components and those on inactive objects leave the per-frame
// calls and come back in their place when activated, as if they had stayed.
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

std::vector<std::string>* g_idleEvents = nullptr;

struct IdleRecorder : Component {
    explicit IdleRecorder(int order) { SetUpdateOrder(order); }
    std::string label;
    // Run once from this component's Update / LateUpdate, then dropped.
    std::function<void()> onUpdate;
    std::function<void()> onLate;
    void Update() override {
        g_idleEvents->push_back(label + ".update");
        if (auto action = std::move(onUpdate)) action();
    }
    void LateUpdate() override {
        g_idleEvents->push_back(label + ".late");
        if (auto action = std::move(onLate)) action();
    }
    void OnApplicationPause(bool) override { g_idleEvents->push_back(label + ".pause"); }
};

class IdleComponentTest : public ::testing::Test {
protected:
    void SetUp() override { g_idleEvents = &events; }
    IdleRecorder* Add(const std::string& label, int order) {
        auto* r = SceneObject::Create(label)->AddComponent<IdleRecorder>(order);
        r->label = label;
        return r;
    }
    std::vector<std::string> Frame() {
        events.clear();
        engine.RunFrame(1.0 / 60);
        return events;
    }
    std::vector<std::string> events;
    Engine engine;
};

using Events = std::vector<std::string>;

TEST_F(IdleComponentTest, InactiveAndDisabledLeaveTheCallsAndReturnInOrder) {
    Add("a", -1);
    IdleRecorder* b = Add("b", 0);
    IdleRecorder* c = Add("c", 1);
    Frame();
    EXPECT_EQ(engine.FrameCallCount(), 6u);
    b->Object().SetActive(false);
    c->SetEnabled(false);
    EXPECT_EQ(Frame(), (Events{"a.update", "a.late"}));
    EXPECT_EQ(engine.FrameCallCount(), 2u) << "only a's calls are walked";
    c->SetEnabled(true);
    b->Object().SetActive(true);
    EXPECT_EQ(Frame(), (Events{"a.update", "b.update", "c.update", "a.late", "b.late", "c.late"}));
    EXPECT_EQ(engine.FrameCallCount(), 6u);

    // Made on an inactive object: off the calls from the start, on them once active.
    SceneObject* holder = SceneObject::Create("holder");
    holder->SetActive(false);
    auto* d = SceneObject::Create("d", &holder->GetTransform())->AddComponent<IdleRecorder>(0);
    d->label = "d";
    Frame();
    EXPECT_EQ(engine.FrameCallCount(), 6u);
    holder->SetActive(true);
    EXPECT_EQ(Frame(), (Events{"a.update", "b.update", "d.update", "c.update", "a.late", "b.late", "d.late",
                               "c.late"}));
}

// Activated by another component's call in the middle of a walk: a place
// still ahead of the walk gets its call in this walk, one behind waits for
// the next frame (the LateUpdate walk comes after, so it runs this frame).
TEST(IdleComponentWalkTest, ActivatedDuringAWalkRunsWhereItsPlaceIs) {
    struct Case {
        const char* name;
        int targetOrder;
        bool fromLate;    // the activator acts in its LateUpdate instead of Update
        bool byDisabling; // the target was disabled rather than its object made inactive
        Events sameFrame;
        Events nextFrame;
    };
    const Case cases[] = {
        {"ahead, from Update",
         1,
         false,
         false,
         {"x.update", "t.update", "x.late", "t.late"},
         {"x.update", "t.update", "x.late", "t.late"}},
        {"behind, from Update",
         -1,
         false,
         false,
         {"x.update", "t.late", "x.late"},
         {"t.update", "x.update", "t.late", "x.late"}},
        {"ahead, from LateUpdate",
         1,
         true,
         false,
         {"x.update", "x.late", "t.late"},
         {"x.update", "t.update", "x.late", "t.late"}},
        {"behind, from LateUpdate",
         -1,
         true,
         false,
         {"x.update", "x.late"},
         {"t.update", "x.update", "t.late", "x.late"}},
        {"ahead, enabled from Update",
         1,
         false,
         true,
         {"x.update", "t.update", "x.late", "t.late"},
         {"x.update", "t.update", "x.late", "t.late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine caseEngine;
        Events log;
        g_idleEvents = &log;
        auto* x = SceneObject::Create("x")->AddComponent<IdleRecorder>(0);
        x->label = "x";
        auto* t = SceneObject::Create("t")->AddComponent<IdleRecorder>(c.targetOrder);
        t->label = "t";
        caseEngine.RunFrame(1.0 / 60); // both have had their first frame
        if (c.byDisabling)
            t->SetEnabled(false);
        else
            t->Object().SetActive(false);
        caseEngine.RunFrame(1.0 / 60); // the merge lets t go
        ASSERT_EQ(caseEngine.FrameCallCount(), 2u);
        auto activate = [t, &c] {
            if (c.byDisabling)
                t->SetEnabled(true);
            else
                t->Object().SetActive(true);
        };
        (c.fromLate ? x->onLate : x->onUpdate) = activate;
        log.clear();
        caseEngine.RunFrame(1.0 / 60);
        EXPECT_EQ(log, c.sameFrame);
        log.clear();
        caseEngine.RunFrame(1.0 / 60);
        EXPECT_EQ(log, c.nextFrame);
    }
}

// A chain within one walk: each activates the next, each ahead of the one
// before; one of them is switched off again before its place comes.
TEST_F(IdleComponentTest, ActivationsChainWithinOneWalk) {
    IdleRecorder* x = Add("x", 0);
    IdleRecorder* t1 = Add("t1", 2);
    IdleRecorder* t2 = Add("t2", 3);
    IdleRecorder* t3 = Add("t3", 1);
    Add("y", 4);
    Frame();
    for (IdleRecorder* t : {t1, t2, t3})
        t->Object().SetActive(false);
    Frame();
    ASSERT_EQ(engine.FrameCallCount(), 4u);
    // x wakes t1 and t3; t3 (first by order) switches t1 off again and
    // wakes t2, which runs after its place; y, still in the list, runs last.
    x->onUpdate = [&] {
        t1->Object().SetActive(true);
        t3->Object().SetActive(true);
    };
    t3->onUpdate = [&] {
        t1->Object().SetActive(false);
        t2->Object().SetActive(true);
    };
    EXPECT_EQ(Frame(), (Events{"x.update", "t3.update", "t2.update", "y.update", "x.late", "t3.late",
                               "t2.late", "y.late"}));
}

// Destroyed components leave holes in the full list that merges and pause
// calls pass over, and the holes go once they are many.
TEST_F(IdleComponentTest, PauseReachesTheLiveInOrderAfterDestructionsAndMerges) {
    std::vector<IdleRecorder*> all;
    for (int i = 0; i < 40; ++i)
        all.push_back(Add("c" + std::to_string(i), i % 3 - 1));
    Frame();
    auto pauseOrder = [&] {
        events.clear();
        engine.SetPaused(true);
        engine.SetPaused(false);
        Events order;
        for (std::size_t i = 0; i < events.size() / 2; ++i)
            order.push_back(events[i]);
        return order;
    };
    auto expected = [&](const std::vector<int>& alive) {
        Events order;
        for (int group = -1; group <= 1; ++group)
            for (int i : alive)
                if (i % 3 - 1 == group) order.push_back("c" + std::to_string(i) + ".pause");
        return order;
    };
    std::vector<int> alive;
    for (int i = 0; i < 40; ++i)
        alive.push_back(i);
    // A few go (holes stay), newcomers merge in between them, then most go.
    for (int gone : {4, 17}) {
        Engine::Destroy(&all[gone]->Object());
        std::erase(alive, gone);
    }
    Frame();
    for (int i = 40; i < 44; ++i) {
        all.push_back(Add("c" + std::to_string(i), i % 3 - 1));
        alive.push_back(i);
    }
    Frame();
    EXPECT_EQ(pauseOrder(), expected(alive));
    for (int gone = 20; gone < 44; ++gone) {
        Engine::DestroyImmediate(&all[gone]->Object());
        std::erase(alive, gone);
    }
    Frame();
    EXPECT_EQ(pauseOrder(), expected(alive));
    EXPECT_EQ(engine.FrameCallCount(), 2 * alive.size());
}

} // namespace
