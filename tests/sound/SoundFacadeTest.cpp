// Game::Sound: the named sounds, their paths, and how they reach the service.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/common/ServiceLocator.h"
#include "sound/Sound.h"

namespace Game {
namespace {

// Checks the sound facade against a service that writes each call down as text, so a test can
// compare the names, loop flags and order that arrive. The facade finds its service through the
// ServiceLocator and keeps state of its own between calls, so the fixture clears both around each
// test. A test calls Register before it expects sound to arrive and then reads the returned
// service's calls. Two of the tests capture the log instead, to count the errors reported for bad
// values and for a missing service.
struct RecordingService : ISoundService {
    std::vector<std::string> calls;
    // The loop flag shows as a suffix only when set: PlayBgm("x", true) is recorded as "bgm x
    // loop", PlayBgm("x", false) as "bgm x".
    void PlayBgm(const std::string& name, bool loop) override {
        calls.push_back("bgm " + name + (loop ? " loop" : ""));
    }
    void PlaySe(const std::string& name, bool loop) override {
        calls.push_back("se " + name + (loop ? " loop" : ""));
    }
    void StopSe(const std::string& name) override { calls.push_back("stop " + name); }
    // The value is kept as well as recorded, because the facade's IsMuted is answered from it.
    // IsMuted adds no entry, so reading the state does not disturb the expected call list.
    void SetMuted(bool value) override {
        muted = value;
        calls.push_back(value ? "mute" : "unmute");
    }
    bool IsMuted() const override { return muted; }
    bool muted = false;
};

class SoundFacadeTest : public ::testing::Test {
protected:
    SoundFacadeTest() { Forget(); }
    ~SoundFacadeTest() override { Forget(); }
    static void Forget() {
        ServiceLocator::Reset();
        Sound::ResetSoundService();
    }
    // Registered under the interface type, which is the one the facade looks up. The concrete
    // pointer goes back to the test, which needs it to read calls.
    std::shared_ptr<RecordingService> Register() {
        auto service = std::make_shared<RecordingService>();
        ServiceLocator::Register<ISoundService>(service);
        return service;
    }
};

TEST_F(SoundFacadeTest, NamesAndPaths) {
    EXPECT_EQ(Sound::FileName(Sound::Se::bone_get), "bone_get");
    EXPECT_EQ(Sound::FilePath(Sound::Se::bone_get), "Sounds/Se/bone_get");
    EXPECT_EQ(Sound::FileName(Sound::Se::bone_broken), "bone_broken");
    EXPECT_EQ(Sound::FilePath(Sound::Se::bone_broken), "Sounds/Se/bone_broken");
    EXPECT_EQ(Sound::FilePath(Sound::Se::level_complete), "Sounds/Se/level_complete");
    EXPECT_EQ(Sound::FilePath(Sound::Se::level_failed), "Sounds/Se/level_failed");
    EXPECT_EQ(Sound::FileName(Sound::Bgm::Default), "default");
    EXPECT_EQ(Sound::FilePath(Sound::Bgm::Default), "Sounds/Bgm/default");
    // Pins the enumerator's number: a new value inserted before bone_broken fails here.
    EXPECT_EQ(static_cast<int>(Sound::Se::bone_broken), 1);
}

TEST_F(SoundFacadeTest, EachCallReachesTheServiceWithItsPath) {
    auto service = Register();
    Sound::Play(Sound::Se::bone_get);
    Sound::PlayLoop(Sound::Se::bone_broken);
    // The same track takes two routes: PlayLoop sends it to PlaySe as a looping effect, while
    // PlayMusic below sends it to PlayBgm.
    Sound::PlayLoop(Sound::Bgm::Default);
    Sound::Stop(Sound::Se::bone_get);
    Sound::PlayMusic(Sound::Bgm::Default);
    EXPECT_FALSE(Sound::IsMuted());
    Sound::SetMuted(true);
    EXPECT_TRUE(Sound::IsMuted());
    Sound::SetMuted(false);
    EXPECT_EQ(service->calls,
              (std::vector<std::string>{"se Sounds/Se/bone_get", "se Sounds/Se/bone_broken loop",
                                        "se Sounds/Bgm/default loop", "stop Sounds/Se/bone_get",
                                        "bgm Sounds/Bgm/default loop", "mute", "unmute"}));
    EXPECT_EQ(Sound::SoundService(), service);
}

TEST_F(SoundFacadeTest, AValueOutsideItsEnumerationIsAnErrorThatDoesNotUnwind) {
    // One value lies above its enumeration and one below, so both ends of the range check are
    // tried.
    const auto badSe = static_cast<Sound::Se>(7);
    const auto badBgm = static_cast<Sound::Bgm>(-2);
    try {
        (void)Sound::FileName(badSe);
        // Reached only if FileName returns. A try block is used because the message is checked
        // too: it has to hold "self" and the number 7.
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("self"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find('7'), std::string::npos) << e.what();
    }
    EXPECT_THROW((void)Sound::FilePath(badBgm), std::out_of_range);

    auto service = Register();
    eng::LogCapture log;
    EXPECT_NO_THROW(Sound::Play(badSe));
    EXPECT_NO_THROW(Sound::PlayLoop(badSe));
    EXPECT_NO_THROW(Sound::PlayLoop(badBgm));
    EXPECT_NO_THROW(Sound::Stop(badSe));
    // One error for each of the four bad calls. A bad value is reported every time, unlike a
    // missing service, which is reported once.
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 4);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "self: 7"));
    EXPECT_TRUE(service->calls.empty());
}

TEST_F(SoundFacadeTest, WithoutAServiceTheSoundIsSkippedAndReportedOnce) {
    // The capture starts before the first call, so the single report that call causes is counted.
    eng::LogCapture log;
    EXPECT_NO_THROW(Sound::Play(Sound::Se::bone_get));
    EXPECT_NO_THROW(Sound::Stop(Sound::Se::bone_broken));
    EXPECT_NO_THROW(Sound::PlayLoop(Sound::Bgm::Default));
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "no ISoundService"));
    EXPECT_EQ(Sound::SoundService(), nullptr);

    // The next use asks the registry again.
    auto service = Register();
    Sound::Play(Sound::Se::bone_broken);
    EXPECT_EQ(service->calls, (std::vector<std::string>{"se Sounds/Se/bone_broken"}));
    // Still 1 over the whole test: finding the service later adds no error.
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 1);
}

TEST_F(SoundFacadeTest, RepeatedPlaySequence) {
    // The sequence advances only as this engine runs frames, so the test controls its time
    // exactly.
    eng::Engine engine;
    auto service = Register();
    auto sequence = Sound::Play(Sound::Se::bone_get, 3, 0.2f);
    // Each play takes up a full interval, the last one included: 3 * 0.2 = 0.6, although the third
    // play starts at about 0.4 s.
    EXPECT_FLOAT_EQ(sequence->Duration(), 0.6f);
    std::vector<int> playsAtFrame;
    // 40 frames are about 0.67 s, just past the 0.6 s duration, so the sequence has ended by the
    // last one. Entry i holds the total number of calls after frame i + 1.
    for (int frame = 1; frame <= 40; ++frame) {
        engine.RunFrame(1.0 / 60);
        playsAtFrame.push_back(static_cast<int>(service->calls.size()));
    }
    EXPECT_EQ(playsAtFrame[0], 1);  // the first play when the sequence starts
    EXPECT_EQ(playsAtFrame[10], 1); // 0.18 s in
    EXPECT_EQ(playsAtFrame[13], 2); // 0.23 s in
    EXPECT_EQ(playsAtFrame[26], 3); // 0.45 s in
    EXPECT_EQ(playsAtFrame[39], 3);
    EXPECT_TRUE(sequence->IsDone());
    EXPECT_EQ(service->calls[2], "se Sounds/Se/bone_get");

    // A count of 0 still returns a sequence, only one without entries, so the frame below leaves
    // the total at 3.
    auto empty = Sound::Play(Sound::Se::bone_get, 0, 0.2f);
    EXPECT_EQ(empty->EntryCount(), 0u);
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(service->calls.size(), 3u);
}

} // namespace
} // namespace Game
