/*
 * Checks the life of a tween from creation to its end by stepping an engine at 60 frames per
 * second and looking at the written value, the tween's state and the callbacks. Durations are
 * chosen as whole numbers of frames, so 0.25 s ends in frame 15 and the midpoint of a linear tween
 * is known. Most tests animate the fixture's single float, while others use scene objects to cover
 * targets, shakes and waiting routines. The later tests cover exceptions, calls made from inside
 * callbacks and the reuse of tween memory.
 */
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include "TweenFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace eng;

namespace {

class TweenTest : public TweenFixture {
protected:
    // The accessors go through this to the one shared value, so two tweens made here in the same
    // test write to the same float.
    std::shared_ptr<FloatTween> Float(float end, float duration) {
        return TweenFloat([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    float value = 0.0f;
};

TEST_F(TweenTest, EndsOnTheFrameItsDurationIsReachedWithTheExactEndValue) {
    int completions = 0;
    auto tween = Float(3.0f, 0.25f);
    tween->OnComplete([&] { ++completions; });
    // 14 frames are about 0.233 s, one frame short of the 0.25 s duration.
    Frames(14);
    EXPECT_FALSE(tween->IsDone());
    EXPECT_LT(value, 3.0f);
    Frames(1);
    EXPECT_TRUE(tween->IsCompleted());
    // Compared exactly: the last step has to write the end value itself and not a rounded
    // interpolation.
    EXPECT_EQ(value, 3.0f);
    // Further frames show that OnComplete does not run again and that the system has let go of the
    // tween.
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TweenSystem::Get().RunningCount(), 0u);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheDelayEnds) {
    auto tween = Float(10.0f, 0.5f);
    tween->SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(10);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(tween->IsPlaying());
    value = 4.0f; // changed during the delay: the tween starts from here
    // The delay ends after 30 frames in total, so 15 of the 30 playing frames have passed: 4 + (10
    // - 4) * 0.5 = 7. A start value read at creation would give 5 instead.
    Frames(20 + 15);
    EXPECT_TRUE(tween->IsPlaying());
    EXPECT_NEAR(value, 7.0f, 1e-4f);
    Frames(15);
    EXPECT_TRUE(tween->IsCompleted());
    EXPECT_EQ(value, 10.0f);
}

// One row: the value expected after a number of frames when a linear 0 to 1 tween runs two loops
// of 60 frames.
struct LoopCase {
    LoopType type;
    int frames;
    float expected;
    bool done;
};

TEST_F(TweenTest, TwoLoopsRestartOrComeBack) {
    // Frame 75 is a quarter into the second loop. Restart is then at 0.25 again, while Yoyo runs
    // backwards and is at 1 - 0.25 = 0.75. After frame 120 Restart rests on 1 and Yoyo is back at
    // 0.
    const std::vector<LoopCase> cases = {
        {LoopType::Restart, 15, 0.25f, false}, {LoopType::Restart, 75, 0.25f, false},
        {LoopType::Restart, 120, 1.0f, true},  {LoopType::Yoyo, 15, 0.25f, false},
        {LoopType::Yoyo, 75, 0.75f, false},    {LoopType::Yoyo, 120, 0.0f, true},
    };
    for (const auto& c : cases) {
        value = 0.0f;
        auto tween = Float(1.0f, 1.0f);
        tween->SetEase(Ease::Linear).SetLoops(2, c.type);
        Frames(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-4f)
            << "type " << static_cast<int>(c.type) << " frames " << c.frames;
        EXPECT_EQ(tween->IsDone(), c.done);
        // A row that stops at frame 15 or 75 leaves its tween unfinished, and it would go on
        // writing to the value the next row uses.
        tween->Kill();
    }
}

TEST_F(TweenTest, EndlessLoopCompletesAtTheEndOfItsLoopAndKillLeavesTheValue) {
    auto endless = Float(1.0f, 1.0f);
    endless->SetEase(Ease::Linear).SetLoops(-1);
    // 150 frames are two and a half loops, hence the 0.5 below.
    Frames(150);
    EXPECT_FALSE(endless->IsDone());
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    // An endless tween has no last loop, so Complete goes to the end of a loop, which is 1 for the
    // default loop type used here.
    endless->Complete();
    EXPECT_TRUE(endless->IsCompleted());
    EXPECT_EQ(value, 1.0f);

    value = 0.0f;
    auto killed = Float(1.0f, 1.0f);
    killed->SetEase(Ease::Linear);
    Frames(30);
    killed->Kill();
    // The tween would have reached 1 in these frames; the value staying at 0.5 shows that Kill
    // neither finishes nor rewinds it.
    Frames(30);
    EXPECT_TRUE(killed->IsKilled());
    EXPECT_NEAR(value, 0.5f, 1e-4f);
}

TEST_F(TweenTest, GameTimeTweensStopWithTheClockAndUnscaledOnesGoOn) {
    float unscaledValue = 0.0f;
    auto game = Float(1.0f, 0.5f);
    auto real = TweenFloat([&] { return unscaledValue; }, [&](float v) { unscaledValue = v; }, 1.0f, 0.5f);
    real->SetUnscaledTime(true);
    // With the scale at 0 no game time passes in the next 30 frames, but 0.5 s of unscaled time
    // does, which is the whole duration of the second tween.
    Time::SetTimeScale(0.0f);
    Frames(30);
    // The scale is set through a static function, so it is put back to 1 and not left at 0 for
    // what runs afterwards.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(game->IsDone());
    EXPECT_TRUE(real->IsCompleted());
    EXPECT_EQ(unscaledValue, 1.0f);
}

TEST_F(TweenTest, ZeroOrInvalidDurationCompletesInTheFirstStep) {
    // NaN makes every ordered comparison false, so a plain test for a duration at or below zero
    // would let it through.
    for (float duration : {0.0f, -1.0f, std::nanf("")}) {
        value = 0.0f;
        auto tween = Float(5.0f, duration);
        Frames(1);
        EXPECT_TRUE(tween->IsCompleted()) << duration;
        EXPECT_EQ(value, 5.0f);
    }
}

TEST_F(TweenTest, ScaleFromAppliesAtOnceOvershootsWithOutBackAndSettles) {
    auto* object = SceneObject::Create("Text");
    object->GetTransform().SetLocalScale(Vec3(2.0f));
    // The end value is the current scale of 2, read before From replaces it on the object.
    auto tween = TweenScale(object->GetTransform(), object->GetTransform().LocalScale(), 0.25f);
    tween->From(Vec3(0.001f)).SetEase(Ease::OutBack);
    // No frame has run yet: From writes its value at once, so the object is not seen at full size
    // first.
    EXPECT_EQ(object->GetTransform().LocalScale(), Vec3(0.001f));
    float largest = 0.0f;
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        largest = std::max(largest, object->GetTransform().LocalScale().x);
    }
    // OutBack passes the end value before settling; more than 2.1 means at least 5 percent beyond
    // 2. The 15 frames are the full 0.25 s.
    EXPECT_GT(largest, 2.1f);
    EXPECT_TRUE(tween->IsCompleted());
    EXPECT_EQ(object->GetTransform().LocalScale(), Vec3(2.0f));
}

TEST_F(TweenTest, FadeFromZeroKeepsAlphaWithinZeroAndOne) {
    float alpha = 0.7f;
    // Keeps each written value, because an overshoot in the middle would not show in the final
    // alpha.
    std::vector<float> written;
    auto fade = TweenFade([&] { return alpha; },
                          [&](float a) {
                              alpha = a;
                              written.push_back(a);
                          },
                          1.0f, 0.5f);
    // OutBack would go above 1 on its way, so the range check at the end only passes if the fade
    // limits what it writes.
    fade->From(0.0f).SetEase(Ease::OutBack);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.front(), 0.0f); // applied at once
    Frames(30);
    EXPECT_TRUE(fade->IsCompleted());
    EXPECT_EQ(alpha, 1.0f);
    for (float a : written)
        EXPECT_TRUE(a >= 0.0f && a <= 1.0f) << a;
}

// --- targets -------------------------------------------------------------------

struct Glow : Component {
    float glowValue = 0.0f;
    int writes = 0;
};

TEST_F(TweenTest, TweenEndsWithItsTargetWithoutTouchingItOrCompleting) {
    auto* object = SceneObject::Create("Piece");
    auto* glow = object->AddComponent<Glow>();
    bool completed = false;
    auto scale = TweenScale(object->GetTransform(), Vec3(3.0f), 1.0f);
    scale->OnComplete([&] { completed = true; });
    // Both accessors hold a plain pointer to the component, so the tween must stop calling them
    // once the component is gone.
    auto glowTween = TweenFloat([glow] { return glow->glowValue; },
                                [glow](float v) {
                                    glow->glowValue = v;
                                    ++glow->writes;
                                },
                                1.0f, 1.0f);
    // A float tween only knows its accessors, so the object it depends on has to be named. The
    // scale tween above needs no such call.
    glowTween->SetTarget(glow);
    Frames(10);
    // One write for each frame stepped.
    EXPECT_EQ(glow->writes, 10);
    Engine::Destroy(object);
    Frames(1); // destroyed at the end of this frame; the tweens still step in it
    Frames(1);
    EXPECT_TRUE(scale->IsKilled());
    EXPECT_TRUE(glowTween->IsKilled());
    // Losing the target counts as a kill, so OnComplete stays silent.
    EXPECT_FALSE(completed);
    EXPECT_EQ(TweenSystem::Get().RunningCount(), 0u);
}

TEST_F(TweenTest, DestroyingTheBoundComponentEndsOnlyItsTweens) {
    auto* object = SceneObject::Create("Piece");
    auto* glow = object->AddComponent<Glow>();
    auto bound = TweenFloat([] { return 0.0f; }, [glow](float v) { glow->glowValue = v; }, 1.0f, 1.0f);
    bound->SetTarget(glow);
    auto onObject = TweenScale(object->GetTransform(), Vec3(2.0f), 1.0f);
    // Removes the component without waiting for the end of a frame; the object and its transform
    // live on, and so does the scale tween.
    Engine::DestroyImmediate(glow);
    Frames(1);
    EXPECT_TRUE(bound->IsKilled());
    EXPECT_TRUE(onObject->IsPlaying());
}

TEST_F(TweenTest, CompleteTweensEndsEveryTweenOnTheTargetOnly) {
    auto* camera = SceneObject::Create("Camera");
    auto* other = SceneObject::Create("Other");
    camera->GetTransform().SetLocalPosition(Vec3(0, 2, -5));
    std::vector<std::string> completed;
    auto scale = TweenScale(camera->GetTransform(), Vec3(2.0f), 1.0f);
    scale->OnComplete([&] { completed.push_back("scale"); });
    auto shake = ShakePosition(camera->GetTransform(), 1.0f, 1.0f, 8, 90, false, true);
    auto elsewhere = TweenScale(other->GetTransform(), Vec3(2.0f), 1.0f);
    Frames(20);
    // Makes sure that the shake has moved the camera, so the check for its start position further
    // down means something.
    ASSERT_NE(camera->GetTransform().LocalPosition(), Vec3(0, 2, -5));

    // Counts the scale and the shake; the tween on the other object is left alone.
    EXPECT_EQ(CompleteTweens(camera->GetTransform()), 2);
    EXPECT_EQ(completed, std::vector<std::string>{"scale"});
    EXPECT_EQ(camera->GetTransform().LocalScale(), Vec3(2.0f));
    // A shake's end value is the position it started from, so completing it takes the camera home.
    EXPECT_EQ(camera->GetTransform().LocalPosition(), Vec3(0, 2, -5));
    EXPECT_TRUE(shake->IsCompleted());
    EXPECT_TRUE(elsewhere->IsPlaying());
    // Completed tweens are not found again, even though no frame has run since.
    EXPECT_EQ(CompleteTweens(camera->GetTransform()), 0);
}

TEST_F(TweenTest, CompletingIncludesTweensMadeThisFrameAndStillInTheirDelay) {
    auto* camera = SceneObject::Create("Camera");
    auto delayed = TweenScale(camera->GetTransform(), Vec3(4.0f), 1.0f);
    delayed->SetDelay(2.0f);
    // Called with the object, it also reaches a tween made on the object's transform. The two
    // second delay is skipped and the end value is written directly.
    EXPECT_EQ(CompleteTweens(*camera), 1);
    EXPECT_EQ(camera->GetTransform().LocalScale(), Vec3(4.0f));
}

// --- waiting from a routine ------------------------------------------------------

struct Waiter : Component {
    std::shared_ptr<Tween> tween;
    // Stays 0 until the routine has resumed.
    std::uint64_t resumedFrame = 0;
    Routine Pop() {
        tween = TweenScale(GetTransform(), Vec3(1.0f), 0.25f);
        co_await WaitFor(tween);
        resumedFrame = Time::FrameCount();
    }
};

TEST_F(TweenTest, RoutineWaitingForATweenResumesInTheFrameAfterItEnds) {
    auto* waiter = SceneObject::Create("Text")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Pop());
    // 0.25 s are 15 frames. The tween is complete at the end of frame 15, but the routine does not
    // go on until frame 16.
    Frames(15);
    EXPECT_TRUE(waiter->tween->IsCompleted());
    EXPECT_EQ(waiter->resumedFrame, 0u);
    Frames(1);
    EXPECT_EQ(waiter->resumedFrame, 16u);
}

TEST_F(TweenTest, RoutineWaitingForAKilledTweenGoesOn) {
    auto* waiter = SceneObject::Create("Text")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Pop());
    Frames(3);
    // Killed between frames 3 and 4, so the wait ends in frame 4. WaitFor needs the tween to be
    // over, not completed; otherwise the routine would hang here.
    waiter->tween->Kill();
    Frames(1);
    EXPECT_EQ(waiter->resumedFrame, 4u);
}

// --- failures ------------------------------------------------------------------------

TEST_F(TweenTest, ThrowingSetterKillsOnlyThatTweenAndThrowingCallbackIsLogged) {
    LogCapture log;
    int calls = 0;
    auto broken = TweenFloat([] { return 0.0f; },
                             [&](float) {
                                 // Stays at 1 over ten frames, because the first exception kills
                                 // the tween and the setter is not called again.
                                 ++calls;
                                 throw std::runtime_error("setter broke");
                             },
                             1.0f, 1.0f);
    bool completedAfterThrow = false;
    auto healthy = Float(1.0f, 0.1f);
    healthy->OnComplete([&] { throw std::runtime_error("callback broke"); });
    // Lasts 6 frames like the tween before it, so both complete in the same step. Its callback
    // running shows that the exception from the other one does not cut the step short.
    auto after = Float(1.0f, 0.1f);
    after->OnComplete([&] { completedAfterThrow = true; });
    Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(broken->IsKilled());
    // A throwing OnComplete does not undo the completion; only an exception from the setter kills.
    EXPECT_TRUE(healthy->IsCompleted());
    EXPECT_TRUE(completedAfterThrow);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "setter broke"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "callback broke"));
}

TEST_F(TweenTest, TweenMadeInACallbackStartsInTheNextFrame) {
    std::shared_ptr<FloatTween> second;
    float secondValue = 0.0f;
    // Lasts a single frame, so its callback creates the second tween while the system is stepping.
    auto first = Float(1.0f, 1.0f / 60.0f);
    first->OnComplete([&] {
        second = TweenFloat([&] { return secondValue; }, [&](float v) { secondValue = v; }, 1.0f, 1.0f);
        second->SetEase(Ease::Linear);
    });
    Frames(1);
    ASSERT_TRUE(second);
    // Zero elapsed time shows that the new tween was not stepped in the frame that made it, so the
    // 30 frames below are exactly half of its second.
    EXPECT_EQ(second->Elapsed(), 0.0);
    Frames(30);
    EXPECT_NEAR(secondValue, 0.5f, 1e-4f);
}

TEST_F(TweenTest, CompletingOrKillingFromItsOwnUpdateRunsOnCompleteAtMostOnce) {
    int completions = 0;
    auto completes = Float(1.0f, 1.0f / 60.0f);
    // The tween reaches its end in the same step in which its update callback calls Complete, so
    // two paths lead to OnComplete and only one may run it.
    completes->OnUpdate([&] { completes->Complete(); }).OnComplete([&] { ++completions; });
    float other = 0.0f;
    auto kills = TweenFloat([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f / 60.0f);
    kills->OnUpdate([&] { kills->Kill(); }).OnComplete([&] { ++completions; });
    Frames(2);
    // The one completion belongs to the first tween; killing the other in its final step
    // suppresses its callback.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(completes->IsCompleted());
    EXPECT_TRUE(kills->IsKilled());
    // These callbacks refer to local variables of the test, so they are removed before those go
    // out of scope.
    completes->OnUpdate(nullptr);
    kills->OnUpdate(nullptr);
}

// Tweens come from a pool: one made after another ended takes its memory
// (in unsanitized builds) and must play exactly as the first one did.
struct ReuseCase {
    const char* name;
    // Starts the tween on `object` (scale) or `value`; returns it.
    std::shared_ptr<Tween> (*start)(SceneObject& object, float& value);
    // Reads what the tween writes.
    float (*read)(const SceneObject& object, const float& value);
    // The value before the first frame, which for a From tween is already the From value.
    float startValue;
    float endValue;
    // Set where the written value may not exceed 1 even though the easing overshoots.
    bool keptWithinUnit;
};

TEST_F(TweenTest, ATweenMadeAgainAfterOneEndedPlaysLikeTheFirst) {
    const ReuseCase cases[] = {
        {"scale from zero, out-back",
         [](SceneObject& o, float&) -> std::shared_ptr<Tween> {
             auto t = TweenScale(o.GetTransform(), Vec3(2.0f), 0.5f);
             t->From(Vec3(0.0f)).SetEase(Ease::OutBack);
             return t;
         },
         [](const SceneObject& o, const float&) { return o.GetTransform().LocalScale().x; }, 0.0f, 2.0f,
         false},
        {"float bound to an object",
         [](SceneObject& o, float& v) -> std::shared_ptr<Tween> {
             float* p = &v;
             auto t = TweenFloat([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, 0.25f);
             t->SetTarget(&o);
             return t;
         },
         [](const SceneObject&, const float& v) { return v; }, 0.0f, 1.0f, false},
        {"fade overshooting, kept within 0..1",
         [](SceneObject&, float& v) -> std::shared_ptr<Tween> {
             float* p = &v;
             auto t = TweenFade([p] { return *p; }, [p](float x) { *p = x; }, 1.0f, 0.3f);
             t->SetEase(Ease::OutBack);
             return t;
         },
         [](const SceneObject&, const float& v) { return v; }, 0.0f, 1.0f, true},
    };
    for (const ReuseCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* object = SceneObject::Create("Piece");
        std::vector<float> runs[2];
        for (std::vector<float>& seen : runs) {
            // Both outputs are reset, so the second run begins from the same state as the first
            // and a difference can only come from the tween.
            object->GetTransform().SetLocalScale(Vec3(2.0f));
            value = 0.0f;
            std::shared_ptr<Tween> tween = c.start(*object, value);
            seen.push_back(c.read(*object, value)); // From applies at once
            // The limit turns a tween that never ends into a failed check instead of an endless
            // loop. The longest case needs 31 samples: one before the first frame and 30 after.
            while (!tween->IsDone() && seen.size() < 100) {
                Frames(1);
                seen.push_back(c.read(*object, value));
            }
            EXPECT_TRUE(tween->IsCompleted());
            // The test's own reference has to go as well, or the memory would stay in use during
            // the second run.
            tween.reset();
            Frames(1); // the system lets go of it: its memory is free for the next
        }
        // Compares length and values exactly, so state left over from the first tween, such as its
        // easing or start value, would show.
        EXPECT_EQ(runs[0], runs[1]);
        // Stops here if there are too few samples, since front and back below need elements.
        ASSERT_GT(runs[0].size(), 3u);
        EXPECT_EQ(runs[0].front(), c.startValue);
        EXPECT_EQ(runs[0].back(), c.endValue);
        for (float v : runs[0]) {
            EXPECT_GE(v, 0.0f);
            if (c.keptWithinUnit) {
                EXPECT_LE(v, 1.0f);
            }
        }
    }
}

} // namespace
