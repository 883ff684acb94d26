// Game::SoundService over the manager made from "Prefabs/SoundManager", with
// the game's own clips.

#include "sound/SoundService.h"
#include "SoundTestFixture.h"
#include "engine/audio/AudioClip.h"
#include "game/common/ServiceLocator.h"
#include "sound/Sound.h"

namespace Velto::test {
namespace {

// Drives the real service and manager with the game's assets, mostly through the facade, and reads
// the outcome from the manager's channels. The constructor makes the manager from its template and
// registers a service over it, so facade calls travel through the locator to the service and on to
// the manager. Much of the effect shows only after a frame has run, which is why the tests step
// frames between a call and its checks. The destructor clears the locator and the facade, so the
// next test starts without this service.
class SoundServiceTest : public SoundTest {
protected:
    SoundServiceTest() {
        // The base constructor has pointed the root at its temporary folder. It has to change
        // before the next line, which loads the template from it.
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        manager = eng::InstantiateAs<SoundManager>(eng::TemplateRef("Prefabs/SoundManager"));
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
        Game::ServiceLocator::Register<Game::ISoundService>(std::make_shared<Game::SoundService>(manager));
    }
    // Runs before the base class destroys its engine, so the locator and facade are reset while
    // the engine still exists.
    ~SoundServiceTest() override {
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
    }
    // Never deleted by the fixture. Once a test destroys the object, as the last one does, this
    // must not be dereferenced.
    SoundManager* manager = nullptr;
};

TEST_F(SoundServiceTest, TemplateGivesTheDefaultsAndTheGameClipsLoad) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SoundManager::Instance(), manager);
    EXPECT_EQ(manager->seChannelCount, 4);
    EXPECT_EQ(manager->silenceDb, -80.0f);
    EXPECT_EQ(manager->clipCacheSize, 32);
    EXPECT_TRUE(manager->assetRootPath.empty());
    EXPECT_TRUE(manager->autoUpdate);

    struct Case {
        std::string path;
        float minLength, maxLength;
    };
    // Bounds are in seconds. Ranges rather than exact lengths let a clip be replaced by one of
    // similar length.
    const Case cases[] = {{Game::Sound::FilePath(Game::Sound::Se::bone_get), 0.1f, 1.0f},
                          {Game::Sound::FilePath(Game::Sound::Se::bone_broken), 0.1f, 1.0f},
                          {Game::Sound::FilePath(Game::Sound::Bgm::Default), 2.0f, 30.0f}};
    auto& cache = Access::Cache(*manager);
    for (const Case& c : cases)
        (void)cache.Load(c.path);
    // The loads are only started above; this frame lets them finish before the lengths are read.
    RunFrames(1);
    for (const Case& c : cases) {
        EXPECT_FALSE(manager->IsClipLoading(c.path)) << c.path;
        EXPECT_GE(cache.GetClipLength(c.path), c.minLength) << c.path;
        EXPECT_LE(cache.GetClipLength(c.path), c.maxLength) << c.path;
    }
}

TEST_F(SoundServiceTest, PlayRestartsTheEffectOnItsChannelAndStopEndsItNextUpdate) {
    Game::Sound::Play(Game::Sound::Se::bone_get);
    // The reference is kept through the test, so the later checks see the same channel restart and
    // then end.
    auto& channel = Access::Se(*manager, 0);
    EXPECT_EQ(channel.ClipName(), "Sounds/Se/bone_get");
    EXPECT_FALSE(channel.Looping());
    // Six frames are 0.1 s, enough for the position to pass 0.05 s. The position of 0.0 after the
    // second Play then proves a restart.
    RunFrames(6);
    ASSERT_TRUE(channel.Playing());
    EXPECT_FLOAT_EQ(channel.Source()->Volume(), 1.0f); // 0 dB
    EXPECT_GT(channel.Source()->Time(), 0.05f);

    Game::Sound::Play(Game::Sound::Se::bone_get);
    EXPECT_EQ(SeChannelOf(*manager, "Sounds/Se/bone_get"), 0);
    EXPECT_EQ(BusySeChannels(*manager), 1);
    EXPECT_EQ(channel.Source()->Time(), 0.0f);

    Game::Sound::Stop(Game::Sound::Se::bone_get);
    // Stop does not end the sound at once: the channel still plays here and is free only after the
    // next frame.
    EXPECT_TRUE(channel.Playing());
    RunFrames(1);
    EXPECT_FALSE(channel.Busy());
}

TEST_F(SoundServiceTest, LoopedMusicOnAnEffectChannelIsNeverTakenOver) {
    const std::string music = Game::Sound::FilePath(Game::Sound::Bgm::Default);
    const std::string get = Game::Sound::FilePath(Game::Sound::Se::bone_get);
    const std::string broken = Game::Sound::FilePath(Game::Sound::Se::bone_broken);
    Game::Sound::PlayLoop(Game::Sound::Bgm::Default);
    RunFrames(1);
    Game::Sound::Play(Game::Sound::Se::bone_get);
    Game::Sound::Play(Game::Sound::Se::bone_broken);
    manager->PlaySe(get, 0.0f, false, false);
    // With the three calls above, this makes eight effect plays for a manager with four effect
    // channels, one of them already held by the loop.
    for (int i = 0; i < 5; ++i)
        manager->PlaySe(broken, 0.0f, false, false);
    RunFrames(2);
    EXPECT_EQ(Access::Se(*manager, 0).ClipName(), music);
    EXPECT_TRUE(Access::Se(*manager, 0).Looping());
    EXPECT_TRUE(Access::Se(*manager, 0).Playing());
    EXPECT_FALSE(manager->BgmPlaying()); // not played through the music channels

    // A second service over the same manager can stop the loop, because the channels belong to the
    // manager and the sound is found by name.
    Game::SoundService(manager).StopSe(music);
    RunFrames(1);
    EXPECT_NE(Access::Se(*manager, 0).ClipName(), music);
}

TEST_F(SoundServiceTest, PlayBgmForwardsWithTheServiceArguments) {
    const std::string music = Game::Sound::FilePath(Game::Sound::Bgm::Default);
    Game::Sound::SoundService()->PlayBgm(music, true);
    RunFrames(2);
    EXPECT_EQ(manager->BgmName(), music);
    EXPECT_TRUE(manager->BgmLooping());
    // Taken before the repeated call: starting another track would move the index on, so an
    // unchanged index shows that the repeat was ignored.
    const int next = Access::NextBgmIndex(*manager);
    Game::Sound::SoundService()->PlayBgm(music); // the same track: ignored
    EXPECT_EQ(Access::NextBgmIndex(*manager), next);
}

TEST_F(SoundServiceTest, MusicPlaysUnderTheEffectsAndSoundOffSilencesBoth) {
    Game::Sound::PlayMusic(Game::Sound::Bgm::Default);
    Game::Sound::Play(Game::Sound::Se::bone_get);
    RunFrames(3);
    // The two music channels take turns, so the one in use is the one that is not next: a next
    // index of 1 means channel 0 is playing.
    auto& music = Access::Bgm(*manager, 1 - Access::NextBgmIndex(*manager));
    auto& effect = Access::Se(*manager, 0);
    ASSERT_TRUE(music.Playing());
    ASSERT_TRUE(effect.Playing());
    EXPECT_TRUE(manager->BgmLooping());
    // The template's music volume keeps the loop well under the effects (-12 dB).
    EXPECT_NEAR(music.Source()->Volume(), 0.25f, 0.01f);
    // -12 dB is 10^(-12/20), about 0.25, for the music; the effect stays at full level, so the
    // music volume does not scale it.
    EXPECT_FLOAT_EQ(effect.Source()->Volume(), 1.0f);

    Game::Sound::SetMuted(true);
    EXPECT_TRUE(Game::Sound::IsMuted());
    RunFrames(1);
    EXPECT_FALSE(manager->BgmPlaying());
    EXPECT_EQ(BusySeChannels(*manager), 0);
    // Plays asked for while muted start nothing, even after two frames.
    Game::Sound::Play(Game::Sound::Se::bone_get);
    Game::Sound::PlayMusic(Game::Sound::Bgm::Default);
    RunFrames(2);
    EXPECT_EQ(BusySeChannels(*manager), 0);
    EXPECT_FALSE(manager->BgmPlaying());

    Game::Sound::SetMuted(false);
    // The music is asked for again after unmuting; the test does not cover whether unmuting alone
    // would bring it back.
    Game::Sound::PlayMusic(Game::Sound::Bgm::Default);
    RunFrames(2);
    EXPECT_TRUE(manager->BgmPlaying());
}

TEST_F(SoundServiceTest, CallsAfterTheManagerIsGoneDoNothing) {
    eng::Engine::Destroy(&manager->Object());
    RunFrames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    // The registered service was built over the manager that is now gone, so these calls still
    // reach it and it has to cope without one.
    EXPECT_NO_THROW(Game::Sound::Play(Game::Sound::Se::bone_broken));
    EXPECT_NO_THROW(Game::Sound::Stop(Game::Sound::Se::bone_broken));
    EXPECT_NO_THROW(Game::Sound::SoundService()->PlayBgm("Sounds/Bgm/default"));
}

} // namespace
} // namespace Velto::test
