/*
 * Checks sequences: tweens, intervals and callbacks laid out on one timeline and run by one clock.
 * Tests build the timeline first and then advance it with Frames, 60 to the second, because a
 * sequence takes no additions once it has started. A tween that is added belongs to the sequence
 * from then on, which steps, replays, completes and kills it.
 */
#include "engine/core/EngineError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include "TweenFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;

namespace {

class SequenceTest : public TweenFixture {
protected:
    // Linear, so that a value is simply elapsed time over duration. The target is held by
    // reference and must outlive the tween's last step.
    std::shared_ptr<FloatTween> Linear(float& target, float end, float duration) {
        auto t = TweenFloat([&target] { return target; }, [&target](float v) { target = v; }, end, duration);
        t->SetEase(Ease::Linear);
        return t;
    }
    // A callback followed by an interval, `count` times: a sound played `count` times.
    std::shared_ptr<Sequence> Repeat(int count, float interval) {
        auto seq = MakeSequence();
        // Each interval follows its callback, so the last one counts as well: Repeat(3, 0.2) calls
        // at 0, 0.2 and 0.4 and lasts 0.6. A count of 0 leaves the sequence empty.
        for (int i = 0; i < count; ++i)
            seq->AppendCallback([this] { callTimes.push_back(Time::Now()); }).AppendInterval(interval);
        return seq;
    }
    std::vector<double> callTimes;
};

TEST_F(SequenceTest, ThreeCallbacksTwoTenthsApartLastSixTenths) {
    auto seq = Repeat(3, 0.2f);
    EXPECT_FLOAT_EQ(seq->Duration(), 0.6f);
    // 35 frames is about 0.583 s, after the third callback but inside the trailing interval. Frame
    // 36 reaches 0.6 and completes it.
    Frames(35);
    ASSERT_EQ(callTimes.size(), 3u);
    // The first runs in the sequence's first step, the others when its clock reaches 0.2 and 0.4 s.
    EXPECT_NEAR(callTimes[0], 1.0 / 60, 1e-9);
    EXPECT_NEAR(callTimes[1], 0.2, 1e-6);
    EXPECT_NEAR(callTimes[2], 0.4, 1e-6);
    EXPECT_FALSE(seq->IsDone());
    Frames(1);
    EXPECT_TRUE(seq->IsCompleted());
    EXPECT_NEAR(Time::Now(), 0.6, 1e-6);
}

TEST_F(SequenceTest, EmptySequenceCompletesInItsFirstStep) {
    auto seq = Repeat(0, 0.2f);
    Frames(1);
    EXPECT_TRUE(seq->IsCompleted());
    EXPECT_TRUE(callTimes.empty());
}

TEST_F(SequenceTest, AppendPlaysAfterAndJoinPlaysAlongside) {
    float a = 0, b = 0, c = 0;
    bool bCompleted = false;
    auto seq = MakeSequence();
    auto tb = Linear(b, 1.0f, 0.25f);
    tb->OnComplete([&] { bCompleted = true; });
    // Join starts b together with a, and the next Append waits for the end of the longer one: a
    // runs from 0 to 0.5, b from 0 to 0.25, c from 0.5 to 1. At frame 45 c is therefore half done.
    seq->Append(Linear(a, 1.0f, 0.5f)).Join(tb).Append(Linear(c, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.0f);
    Frames(15);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_TRUE(bCompleted);
    EXPECT_EQ(c, 0.0f);
    Frames(30);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    Frames(15);
    EXPECT_TRUE(seq->IsCompleted());
    EXPECT_EQ(c, 1.0f);
    // The tweens inside are the sequence's, not the system's.
    EXPECT_EQ(TweenSystem::Get().RunningCount(), 0u);
}

TEST_F(SequenceTest, InsertedTweenAndDelayedChildKeepTheirPlaceOnTheTimeline) {
    float a = 0, b = 0;
    auto seq = MakeSequence();
    auto delayed = Linear(b, 1.0f, 0.25f);
    delayed->SetDelay(0.25f);
    // The insert takes up 0.5 to 1, so the append starts at 1. The child's delay counts in its
    // length: 1 + 0.25 + 0.25 = 1.5.
    seq->Insert(0.5f, Linear(a, 1.0f, 0.5f)).Append(delayed);
    EXPECT_FLOAT_EQ(seq->Duration(), 1.5f);
    Frames(60);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f); // still in its delay
    Frames(30);
    EXPECT_EQ(b, 1.0f);
    EXPECT_TRUE(seq->IsCompleted());
}

TEST_F(SequenceTest, LoopingSequenceRunsItsCallbacksEveryLoop) {
    auto seq = Repeat(2, 0.25f);
    seq->SetLoops(2);
    Frames(60);
    EXPECT_EQ(callTimes.size(), 4u);
    EXPECT_TRUE(seq->IsCompleted());
}

TEST_F(SequenceTest, LoopingSequenceReplaysItsTweensFromTheirStart) {
    float a = 0;
    auto seq = MakeSequence();
    seq->Append(Linear(a, 1.0f, 0.5f)).SetLoops(2);
    // 0.75 s is halfway through the second loop. The tween has to start again from 0 to read 0.5
    // here, not go on from the 1 where the first loop ended.
    Frames(45);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    Frames(15);
    EXPECT_EQ(a, 1.0f);
    EXPECT_TRUE(seq->IsCompleted());
}

TEST_F(SequenceTest, CompleteAppliesEndValuesSkipsPendingCallbacksAndRunsOnComplete) {
    float a = 0;
    bool completed = false;
    auto seq = Repeat(3, 0.2f);
    seq->Append(Linear(a, 1.0f, 0.5f)).OnComplete([&] { completed = true; });
    Frames(2);
    // Only the callback at 0 has run by now. Completing jumps over the ones at 0.2 and 0.4.
    seq->Complete();
    EXPECT_EQ(callTimes.size(), 1u);
    EXPECT_EQ(a, 1.0f);
    EXPECT_TRUE(completed);
}

TEST_F(SequenceTest, KillingASequenceKillsItsTweensWhereTheyAre) {
    float a = 0;
    auto seq = MakeSequence();
    auto inner = Linear(a, 1.0f, 1.0f);
    seq->Append(inner);
    Frames(30);
    seq->Kill();
    // Extra frames show that the killed tween no longer moves: a stays at 0.5.
    Frames(10);
    EXPECT_TRUE(inner->IsKilled());
    EXPECT_NEAR(a, 0.5f, 1e-4f);
}

TEST_F(SequenceTest, TweenWhoseTargetDiesInsideASequenceStopsAndTheSequenceGoesOn) {
    auto* object = SceneObject::Create("Piece");
    float after = 0;
    auto seq = MakeSequence();
    auto scale = TweenScale(object->GetTransform(), Vec3(2.0f), 0.5f);
    seq->Append(scale).Join(Linear(after, 1.0f, 1.0f));
    Frames(5);
    Engine::Destroy(object);
    // With the 5 frames before, this passes the 1 second length. The joined tween must finish even
    // though the one beside it lost its target.
    Frames(60);
    EXPECT_TRUE(scale->IsKilled());
    EXPECT_EQ(after, 1.0f);
    EXPECT_TRUE(seq->IsCompleted());
}

TEST_F(SequenceTest, RefusesTweensThatRanOrNeverEndAndAdditionsAfterItStarted) {
    float a = 0;
    auto ran = Linear(a, 1.0f, 1.0f);
    Frames(1);
    auto seq = MakeSequence();
    EXPECT_THROW(seq->Append(ran), EngineError);
    auto endless = Linear(a, 1.0f, 1.0f);
    endless->SetLoops(-1);
    EXPECT_THROW(seq->Append(endless), EngineError);
    // A sequence inside itself would never end. The refused calls so far must leave seq usable, as
    // fresh is accepted next.
    EXPECT_THROW(seq->Append(seq), EngineError);
    auto fresh = Linear(a, 1.0f, 1.0f);
    seq->Append(fresh);
    auto other = MakeSequence();
    // fresh already belongs to seq, and two clocks must not drive one tween.
    EXPECT_THROW(other->Append(fresh), EngineError);
    Frames(1);
    EXPECT_THROW(seq->AppendInterval(1.0f), EngineError);
    EXPECT_THROW(seq->AppendCallback([] {}), EngineError);
}

TEST_F(SequenceTest, CallbackThatKillsItsSequenceStopsTheRest) {
    std::shared_ptr<Sequence> seq = MakeSequence();
    int calls = 0;
    // The three callbacks share time 0 and are due in the same step. The kill comes from inside
    // that step, so the sequence must check for it before each further callback. seq is captured
    // by reference, since a copied pointer stored in its own callback would keep the sequence
    // alive.
    seq->AppendCallback([&] { ++calls; })
        .AppendCallback([&] {
            ++calls;
            seq->Kill();
        })
        .AppendCallback([&] { ++calls; });
    Frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(seq->IsKilled());
    seq.reset();
}

} // namespace
