/*
 * Checks when the scheduler resumes a routine within a frame, and what ends one. Host's routines
 * and its Update write to one log with the current frame number, so an entry such as "resumed2"
 * shows both the frame and its place relative to that frame's update. The fixture runs frame 1
 * during setup, so a routine started by a test begins in frame 1 and first resumes in frame 2.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;

namespace {

struct Host : Component {
    std::vector<std::string> log;
    void Update() override { log.push_back("update" + std::to_string(Time::FrameCount())); }

    Routine Frames() {
        log.push_back("start" + std::to_string(Time::FrameCount()));
        co_await WaitFrame();
        log.push_back("resumed" + std::to_string(Time::FrameCount()));
    }
    Routine Seconds(double s) {
        co_await WaitSeconds(s);
        log.push_back("seconds" + std::to_string(Time::FrameCount()));
    }
    Routine EndOfFrame() {
        co_await WaitEndOfFrame();
        log.push_back("eof" + std::to_string(Time::FrameCount()));
    }
    // Two waits, so a routine started in frame 1 ends in frame 3.
    Routine Child() {
        co_await WaitFrame();
        co_await WaitFrame();
        log.push_back("child" + std::to_string(Time::FrameCount()));
    }
    Routine Parent() {
        co_await Child();
        log.push_back("parent" + std::to_string(Time::FrameCount()));
    }
    Routine Throws() {
        // The wait moves the throw into a later RunFrame, where the scheduler has to deal with it,
        // rather than into StartRoutine.
        co_await WaitFrame();
        throw std::runtime_error("routine broke");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = SceneObject::Create("Host")->AddComponent<Host>();
        engine.RunFrame(1.0 / 60); // frame 1: host started
        host->log.clear();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(1.0 / 60);
    }
    Engine engine;
    // Points into the engine's scene; a test that destroys the host object must not use it
    // afterwards.
    Host* host = nullptr;
};

TEST_F(RoutineTest, WaitFrameMeansTheNextFrameAfterUpdates) {
    host->StartRoutine(host->Frames());
    Frames(1);
    // StartRoutine runs the body at once up to its first wait, hence "start1" before any new
    // frame.
    EXPECT_EQ(host->log, (std::vector<std::string>{"start1", "update2", "resumed2"}));
}

TEST_F(RoutineTest, WaitSecondsUsesGameTime) {
    host->StartRoutine(host->Seconds(0.05)); // three frames of 1/60
    Frames(4);
    // Three frames of 1/60 make 0.05 s, so a wait begun in frame 1 ends in frame 4.
    EXPECT_NE(std::find(host->log.begin(), host->log.end(), "seconds4"), host->log.end());
    host->log.clear();
    host->StartRoutine(host->Seconds(0)); // zero still waits for the next frame
    EXPECT_TRUE(host->log.empty());
    Frames(1);
    EXPECT_EQ(host->log.back(), "seconds6");
}

TEST_F(RoutineTest, WaitEndOfFrameResumesInTheSameFrameAfterLateUpdate) {
    host->StartRoutine(host->EndOfFrame());
    Frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"update2", "eof2"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItEnds) {
    auto handle = host->StartRoutine(host->Parent());
    Frames(2);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(host->log.back(), "parent3");
    // The two entries are neighbours with no update between them: the parent goes on in the very
    // frame its child ends.
    EXPECT_EQ(host->log[host->log.size() - 2], "child3");
}

TEST_F(RoutineTest, RoutinesStopWithTheirComponentAndErrorsAreLogged) {
    auto handle = host->StartRoutine(host->Child());
    Engine::Destroy(&host->Object());
    // Child needs two frames and gets one, so it cannot have finished by itself; the handle is
    // done because the component went.
    Frames(1);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(engine.Routines().Count(), 0u);

    auto* other = SceneObject::Create("Other")->AddComponent<Host>();
    LogCapture log;
    other->StartRoutine(other->Throws());
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine broke"));
}

TEST_F(RoutineTest, InvokeRunsAfterItsDelayUnlessTheOwnerDies) {
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.05);
    // Two frames make about 0.033 s, still short of the delay; the third reaches 0.05 s.
    Frames(2);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    host->Invoke([&] { ++calls; }, 0.05);
    Engine::DestroyImmediate(&host->Object());
    Frames(5);
    EXPECT_EQ(calls, 1);
}

// Routine states and frames come from a pool: a routine started after one
// ended (taking its memory, in unsanitized builds) runs as the first did,
// and a handle to the ended one stays done.
TEST_F(RoutineTest, ARoutineStartedAgainAfterOneEndedRunsLikeTheFirst) {
    std::vector<std::string> runs[2];
    RoutineHandle first;
    for (std::vector<std::string>& seen : runs) {
        host->log.clear();
        RoutineHandle handle = host->StartRoutine(host->Parent());
        // Takes the new handle whenever first has no live state, as on the first pass. Either way
        // it names a routine that has ended once the loop is over.
        if (!first.State().lock()) first = handle;
        Frames(3);
        EXPECT_TRUE(handle.IsDone());
        EXPECT_EQ(engine.Routines().Count(), 0u);
        // Drops the update entries and the frame number, which differs between the rounds. Cutting
        // one character is enough because the frames here stay below 10.
        for (const std::string& entry : host->log)
            if (entry.rfind("update", 0) != 0) seen.push_back(entry.substr(0, entry.size() - 1));
    }
    EXPECT_EQ(runs[0], (std::vector<std::string>{"child", "parent"}));
    EXPECT_EQ(runs[1], runs[0]);
    // Started again while the old handle is held: the old one must not see the new routine.
    host->StartRoutine(host->Child());
    EXPECT_TRUE(first.IsDone());
    // The new Child is still at its first wait, so it is the one routine counted.
    EXPECT_EQ(engine.Routines().Count(), 1u);
}

} // namespace
