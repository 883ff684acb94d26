// The audio source component on the silent device, driven by the frame loop.

#include <gtest/gtest.h>

#include <limits>

#include "AudioTestAssets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace eng {
namespace {

// Checks how an AudioSource reports its playing state and position, and what it does with its
// settings and its clip, while the engine runs whole frames of 1/64 s. The base fixture is built
// first, so the silent device, the temporary resource root and the engine are in place before this
// constructor writes the clip, loads it and attaches the source. The tests share that clip and
// source, and FramesUntilEnd turns the moment a sound ends into a frame count. The clip's 0.5 s
// therefore lasts 32 frames at pitch 1.
class AudioSourceTest : public test::AudioAssetsTest {
protected:
    AudioSourceTest() {
        WriteClip("Sounds/half", 11025); // 0.5 s
        clip = Resources::Load<AudioClip>("Sounds/half");
        source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(clip);
    }
    // Frames until the source reports not playing (-1 if still playing after `limit`).
    int FramesUntilEnd(int limit = 1000) {
        // The state is read after each frame, so the result includes the frame that ended the
        // sound. A source that is already stopped gives 1, not 0.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.RunFrame(Frame);
            if (!source->IsPlaying()) return frame;
        }
        return -1;
    }

    std::shared_ptr<AudioClip> clip;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayPositionAdvancesWithTheFrames) {
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    RunFrames(8);
    EXPECT_FLOAT_EQ(source->Time(), 0.125f);
    RunFrames(8);
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
}

TEST_F(AudioSourceTest, OneShotEndsAndReportsNotPlaying) {
    source->Play();
    EXPECT_EQ(FramesUntilEnd(), 32);
    EXPECT_FALSE(source->IsPlaying());
    // A finished source reads 0 again, not the 0.5 s it reached.
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopWrapsAndReadsBack) {
    source->SetLoop(true);
    EXPECT_TRUE(source->Loop());
    source->Play();
    RunFrames(40); // 0.625 s into a 0.5 s clip
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.125f);
    source->SetLoop(false);
    EXPECT_FALSE(source->Loop());
    // From 0.125 s the last pass has 0.375 s left, which is 24 frames of 1/64 s.
    EXPECT_EQ(FramesUntilEnd(), 24);
}

TEST_F(AudioSourceTest, PitchTwoEndsInHalfTheTime) {
    source->SetPitch(2.0f);
    EXPECT_FLOAT_EQ(source->Pitch(), 2.0f);
    source->Play();
    // At pitch 2 each frame uses up 1/32 s of the clip, so 0.5 s takes 16 frames.
    EXPECT_EQ(FramesUntilEnd(), 16);

    // Pitch set before the source has a voice, then invalid values ignored.
    auto* other = SceneObject::Create("Other")->AddComponent<AudioSource>();
    // The valid 0.5 comes first, so a rejected value can be told from a reset to 1. At half speed
    // the clip lasts 1 s, or 64 frames.
    other->SetPitch(0.5f);
    other->SetPitch(-1.0f);
    other->SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(other->Pitch(), 0.5f);
    other->SetClip(clip);
    other->Play();
    // FramesUntilEnd watches the member, so it has to point at the new source; the first one has
    // already ended.
    source = other;
    EXPECT_EQ(FramesUntilEnd(), 64);
}

TEST_F(AudioSourceTest, StopResetsAndPlayRestarts) {
    source->Play();
    RunFrames(10);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
    RunFrames(3);
    EXPECT_EQ(source->Time(), 0.0f);
    source->Play();
    RunFrames(4);
    EXPECT_FLOAT_EQ(source->Time(), 0.0625f);
    source->Play();
    EXPECT_EQ(source->Time(), 0.0f);
    // The second Play starts the clip over: a full 32 frames remain, not the 28 left after the
    // first four.
    EXPECT_EQ(FramesUntilEnd(), 32);
}

TEST_F(AudioSourceTest, VolumeIsLinearAndClampedToOne) {
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(0.0001f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.0001f);
    source->SetVolume(3.0f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(-1.0f);
    EXPECT_EQ(source->Volume(), 0.0f);
    // NaN must not get through a clamp made of comparisons: the volume still reads 0.
    source->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source->Volume(), 0.0f);
}

TEST_F(AudioSourceTest, ApplicationPauseFreezesPlayback) {
    source->Play();
    RunFrames(8);
    engine.SetPaused(true);
    RunFrames(20);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.125f);
    engine.SetPaused(false);
    RunFrames(8);
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
}

TEST_F(AudioSourceTest, ChangingTheClipOrDisablingStops) {
    WriteClip("Sounds/other", 22050);
    source->Play();
    RunFrames(4);
    source->SetClip(clip); // the same clip: no interruption
    EXPECT_TRUE(source->IsPlaying());
    source->SetClip(Resources::Load<AudioClip>("Sounds/other"));
    EXPECT_FALSE(source->IsPlaying());

    source->Play();
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled audio source on \"Speaker\""));

    // With the source enabled again, the null clip is the only thing left that keeps Play from
    // starting.
    source->SetEnabled(true);
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, FieldsLoadFromATemplate) {
    WriteFile("Prefabs/Speaker.json", R"({"name": "Speaker", "components": [
        {"type": "eng::AudioSource", "clip": "Sounds/half", "loop": true, "pitch": 2.0, "volume": 0.25}]})");
    SceneObject* object = Instantiate("Prefabs/Speaker");
    auto* loaded = object->GetComponent<AudioSource>();
    ASSERT_NE(loaded, nullptr);
    // This compares pointers: the template has to resolve to the clip already loaded, not to a
    // second copy.
    EXPECT_EQ(loaded->Clip(), clip);
    EXPECT_TRUE(loaded->Loop());
    EXPECT_FLOAT_EQ(loaded->Pitch(), 2.0f);
    EXPECT_FLOAT_EQ(loaded->Volume(), 0.25f);
    loaded->Play();
    RunFrames(20); // 0.625 s of clip at pitch 2 into a looping 0.5 s clip
    EXPECT_TRUE(loaded->IsPlaying());
    EXPECT_FLOAT_EQ(loaded->Time(), 0.125f);
}

TEST_F(AudioSourceTest, DestroyedSourceAndUnloadedClipAreSafe) {
    source->Play();
    // The weak pointer watches the clip without keeping it alive. Once the cache and the fixture
    // let go, the source is the remaining owner.
    std::weak_ptr<AudioClip> watch = clip;
    Resources::Unload(clip);
    clip.reset();
    // The source still holds the clip: it plays on.
    RunFrames(4);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(watch.expired());
    Engine::Destroy(&source->Object());
    // The release is checked after one more frame, which lets the destruction finish.
    RunFrames(1);
    EXPECT_TRUE(watch.expired());
    // A later load reads the file again.
    EXPECT_NE(Resources::Load<AudioClip>("Sounds/half"), nullptr);
}

} // namespace
} // namespace eng
