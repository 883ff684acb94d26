// Audio clips as assets: loading by resource path, synchronously and
// asynchronously, the two failures, unloading, and the game's own sounds.

#include <gtest/gtest.h>

#include <algorithm>

#include "AudioTestAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

// Adds nothing to its base but a suite name; the engine, the file writers and the frame time come
// from there.
class AudioClipLoadingTest : public test::AudioAssetsTest {};

TEST_F(AudioClipLoadingTest, ThirtyTwoAsyncLoadsCompleteWithinAFewFrames) {
    std::vector<std::shared_ptr<AsyncLoad>> loads;
    for (int i = 0; i < 32; ++i) {
        const std::string path = "Sounds/Se/clip" + std::to_string(i);
        // Each clip gets its own length, 1000 to 1031 frames, so a result handed to the wrong
        // request would be noticed.
        WriteClip(path, static_cast<std::size_t>(1000 + i));
        loads.push_back(Resources::LoadAsync(path));
    }
    int frames = 0;
    auto allDone = [&] {
        return std::all_of(loads.begin(), loads.end(), [](const auto& load) { return load->IsDone(); });
    };
    // The limit of 10 ends the loop if a load never completes; the real demand, at most 3 frames,
    // is checked after it.
    while (!allDone() && frames < 10) {
        engine.RunFrame(Frame);
        ++frames;
    }
    EXPECT_LE(frames, 3);
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        auto clip = std::dynamic_pointer_cast<AudioClip>(loads[static_cast<std::size_t>(i)]->GetAsset());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->TypeName(), "AudioClip");
        EXPECT_EQ(clip->FrameCount(), static_cast<std::size_t>(1000 + i));
        // The length is frames over the rate: 1000 / 22050 is about 0.045 s.
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>((1000 + i) / 22050.0));
        EXPECT_EQ(clip->path, "Sounds/Se/clip" + std::to_string(i));
    }
}

TEST_F(AudioClipLoadingTest, MissingFileGivesNoAssetAndOtherKindIsNotAClip) {
    WriteFile("Sounds/readme.txt", "not a sound");
    auto missing = Resources::LoadAsync("Sounds/nothing_here");
    auto other = Resources::LoadAsync("Sounds/readme");
    // One frame must be enough to finish both loads, the failed one included: IsDone says that a
    // load has ended, not that it found something.
    engine.RunFrame(Frame);
    ASSERT_TRUE(missing->IsDone());
    ASSERT_TRUE(other->IsDone());

    EXPECT_EQ(missing->GetAsset(), nullptr);

    ASSERT_NE(other->GetAsset(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<AudioClip>(other->GetAsset()), nullptr);
    EXPECT_EQ(other->GetAsset()->TypeName(), "TextAsset");
}

TEST_F(AudioClipLoadingTest, DamagedSoundFileIsLoggedWithItsNameAndGivesNoAsset) {
    WriteFile("Sounds/broken.wav", "RIFF\x10\0\0\0WAVEfmt ");
    WriteFile("Sounds/fake.ogg", "this is text with an .ogg name");
    LogCapture log;
    EXPECT_EQ(Resources::Load("Sounds/broken"), nullptr);
    EXPECT_EQ(Resources::Load("Sounds/fake"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sounds/broken.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sounds/fake.ogg"));
}

TEST_F(AudioClipLoadingTest, UnloadDropsTheCachedClip) {
    WriteClip("Sounds/tick", 100);
    // Held while the second load runs, so the new clip cannot land at the same address and pass
    // for the old one.
    auto first = Resources::Load<AudioClip>("Sounds/tick");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/tick"), first);
    Resources::Unload(first);
    auto second = Resources::Load<AudioClip>("Sounds/tick");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST_F(AudioClipLoadingTest, CreatingTheAudioSystemLogsOneLineNamingTheBackend) {
    LogCapture log;
    // The second call must return the system already made; creating another would log a second
    // line.
    engine.GetOrCreateSystem<AudioSystem>();
    engine.GetOrCreateSystem<AudioSystem>();
    // Stops the test here if there is no line, since the next check indexes the first.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "audio: silent backend (test)");
    EXPECT_TRUE(engine.GetOrCreateSystem<AudioSystem>().Device().IsSilent());
}

// The committed sounds (scripts/regen-sounds.sh) load as the clips the game names.
TEST(GameSounds, LoadAsClipsOfTheirLengths) {
    // This test has no fixture, so it registers the types and sets the root itself. The cache is
    // cleared first, so that a clip loaded under another root cannot answer for the same path, and
    // again at the end for the tests that follow.
    RegisterAudioTypes();
    Resources::ClearCache();
    Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
    struct Case {
        const char* path;
        float seconds;
    };
    for (const Case& c : {Case{"Sounds/Se/bone_get", 0.32f}, Case{"Sounds/Se/bone_broken", 0.31f},
                          Case{"Sounds/Bgm/default", 4.0f}}) {
        SCOPED_TRACE(c.path);
        auto clip = Resources::Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr);
        // At 22050 Hz, 0.31 s would be 6835.5 frames, which no file can hold exactly; the
        // tolerance of 0.0001 s allows about two frames.
        EXPECT_NEAR(clip->Length(), c.seconds, 1e-4);
        EXPECT_EQ(clip->Frequency(), 22050);
        EXPECT_EQ(clip->Channels(), 1);
    }
    Resources::ClearCache();
}

} // namespace
} // namespace eng
