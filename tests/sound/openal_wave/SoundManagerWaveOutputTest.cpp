// Plays the pick-up and the crack through the sound manager and the game's
// sound facade on OpenAL Soft's wave-file output, and checks that the
// written file holds both sounds, each where it was started.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "../SoundManagerTestAccess.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/WavDecoder.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/common/ServiceLocator.h"
#include "sound/Sound.h"
#include "sound/SoundService.h"
#include "sound/SoundTypes.h"

namespace Velto {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Access = SoundManagerTestAccess;

// Points OpenAL at a wave-file output before anything in this process opens it.
fs::path ConfigureWaveOutput() {
    const fs::path dir = fs::temp_directory_path() / ("runner-sound-wave-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path output = dir / "out.wav";
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << output.string() << "\n";
    ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    ::unsetenv("ALSOFT_DRIVERS");
    return output;
}

// One channel of a sound as floats in [-1, 1] at `rate`, resampled linearly.
std::vector<double> Resampled(const eng::PcmData& pcm, int rate) {
    std::vector<double> out;
    const std::size_t frames = pcm.FrameCount();
    const double step = static_cast<double>(pcm.sampleRate) / rate;
    for (double at = 0.0; at + 1.0 < static_cast<double>(frames); at += step) {
        const auto i = static_cast<std::size_t>(at);
        const double t = at - static_cast<double>(i);
        const double a = pcm.samples[i * static_cast<std::size_t>(pcm.channels)] / 32767.0;
        const double b = pcm.samples[(i + 1) * static_cast<std::size_t>(pcm.channels)] / 32767.0;
        out.push_back(a + (b - a) * t);
    }
    return out;
}

struct Match {
    double correlation = 0.0; // normalised, 1 for the same shape at any level
    std::size_t at = 0;       // frame of the recording where the sound starts
};

// The best match of `sound` in `recording` starting within [from, to).
Match BestMatch(const std::vector<double>& recording, const std::vector<double>& sound, std::size_t from,
                std::size_t to) {
    Match best;
    double soundEnergy = 0.0;
    for (double v : sound)
        soundEnergy += v * v;
    for (std::size_t at = from; at < to && at + sound.size() <= recording.size(); ++at) {
        double dot = 0.0;
        double energy = 0.0;
        for (std::size_t i = 0; i < sound.size(); ++i) {
            dot += recording[at + i] * sound[i];
            energy += recording[at + i] * recording[at + i];
        }
        const double correlation = energy > 0.0 ? dot / std::sqrt(energy * soundEnergy) : 0.0;
        if (correlation > best.correlation) best = {correlation, at};
    }
    return best;
}

int SeChannelOfName(SoundManager& manager, const std::string& name) {
    for (std::size_t i = 0; i < Access::SeCount(manager); ++i)
        if (Access::Se(manager, i).ClipName() == name) return static_cast<int>(i);
    return -1;
}

// Frames from `from` on where the recording is first clearly above silence.
std::size_t FirstSound(const std::vector<double>& recording, std::size_t from) {
    for (std::size_t i = from; i < recording.size(); ++i)
        if (std::abs(recording[i]) > 0.02) return i;
    return recording.size();
}

TEST(SoundManagerWaveOutput, RecordingHoldsThePickUpAndTheCrackWhereTheyWerePlayed) {
    const fs::path output = ConfigureWaveOutput();
    eng::RegisterAudioTypes();
    RegisterSoundTypes();
    eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
    eng::AudioSystem::SetBackendOptions(eng::AudioBackendOptions{}); // OpenAL, whatever RUNNER_AUDIO says

    constexpr double Frame = 1.0 / 60.0;
    constexpr int PickUpFrame = 20;
    constexpr int CrackFrame = PickUpFrame + 45; // 0.75 s later
    constexpr int LastFrame = CrackFrame + 45;
    double pickUpStarted = -1.0; // seconds after the device opened
    double crackStarted = -1.0;
    std::shared_ptr<eng::AudioClip> pickUp;
    std::shared_ptr<eng::AudioClip> crack;
    {
        eng::Engine engine;
        auto& audio = engine.GetOrCreateSystem<eng::AudioSystem>();
        ASSERT_FALSE(audio.Device().IsSilent()) << audio.Device().Description();
        const Clock::time_point opened = Clock::now();

        auto* manager = eng::InstantiateAs<SoundManager>(eng::TemplateRef("Prefabs/SoundManager"));
        ASSERT_NE(manager, nullptr);
        Game::ServiceLocator::Register<Game::ISoundService>(std::make_shared<Game::SoundService>(manager));
        Game::Sound::ResetSoundService();

        // Frames paced in real time, since the device plays in real time.
        Clock::time_point deadline = opened;
        for (int frame = 1; frame <= LastFrame; ++frame) {
            if (frame == PickUpFrame) Game::Sound::Play(Game::Sound::Se::bone_get);
            if (frame == CrackFrame) Game::Sound::Play(Game::Sound::Se::bone_broken);
            engine.RunFrame(Frame);
            const double now = std::chrono::duration<double>(Clock::now() - opened).count();
            const int get = SeChannelOfName(*manager, Game::Sound::FilePath(Game::Sound::Se::bone_get));
            const int broken = SeChannelOfName(*manager, Game::Sound::FilePath(Game::Sound::Se::bone_broken));
            if (pickUpStarted < 0 && get >= 0 && Access::Se(*manager, get).Playing()) pickUpStarted = now;
            if (crackStarted < 0 && broken >= 0 && Access::Se(*manager, broken).Playing()) crackStarted = now;
            deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Frame));
            std::this_thread::sleep_until(deadline);
        }
        ASSERT_GT(pickUpStarted, 0.0);
        ASSERT_GT(crackStarted, 0.0);
        pickUp = eng::Resources::Load<eng::AudioClip>("Sounds/Se/bone_get");
        crack = eng::Resources::Load<eng::AudioClip>("Sounds/Se/bone_broken");
        ASSERT_NE(pickUp, nullptr);
        ASSERT_NE(crack, nullptr);
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
    } // the engine closes the device, which finishes the file
    eng::AudioSystem::ResetBackendOptions();

    std::ifstream in(output, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const eng::AudioDecodeResult written = eng::DecodeWav(bytes);
    ASSERT_TRUE(written.ok) << written.error;
    const int rate = written.pcm.sampleRate;
    const std::vector<double> recording = Resampled(written.pcm, rate); // left channel
    const std::vector<double> getSound = Resampled(pickUp->Pcm(), rate);
    const std::vector<double> crackSound = Resampled(crack->Pcm(), rate);

    // Where something is first heard, then the best fit of each sound there:
    // a sound starts a little before it rises above the threshold.
    const std::size_t firstHeard = FirstSound(recording, 0);
    ASSERT_LT(firstHeard, recording.size()) << "the file holds no sound";
    const auto before = static_cast<std::size_t>(0.02 * rate);
    const auto after = static_cast<std::size_t>(0.005 * rate);
    const auto near = [&](const std::vector<double>& sound, std::size_t heard) {
        return BestMatch(recording, sound, heard > before ? heard - before : 0, heard + after);
    };
    const Match get = near(getSound, firstHeard);
    const std::size_t afterGet = get.at + getSound.size();
    const std::size_t secondHeard = FirstSound(recording, afterGet);
    ASSERT_LT(secondHeard, recording.size()) << "only one sound in the file";
    const Match broken = near(crackSound, secondHeard);

    // Each is the sound that was played there, not the other one.
    EXPECT_GT(get.correlation, 0.9);
    EXPECT_GT(broken.correlation, 0.9);
    EXPECT_LT(near(crackSound, firstHeard).correlation, 0.6);
    EXPECT_LT(near(getSound, secondHeard).correlation, 0.6);

    // At the times they were started: the gap between them as played (to the
    // mixer's period of about 23 ms and the frame pacing), and each within the
    // device's latency of its start.
    const double getAt = static_cast<double>(get.at) / rate;
    const double brokenAt = static_cast<double>(broken.at) / rate;
    EXPECT_NEAR(brokenAt - getAt, crackStarted - pickUpStarted, 0.05);
    EXPECT_NEAR(getAt, pickUpStarted, 0.15);
    EXPECT_NEAR(brokenAt, crackStarted, 0.15);
    // Nothing but silence between the end of the pick-up and the crack.
    EXPECT_GE(secondHeard, afterGet);

    fs::remove_all(output.parent_path());
}

} // namespace
} // namespace Velto
