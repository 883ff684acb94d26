// With no output device OpenAL's alcOpenDevice returns null: the engine then
// plays through the silent device and says so in one log line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

TEST(OpenAlNoDevice, FallsBackToTheSilentDeviceWithOneLogLine) {
    // The wave writer without a file name is a driver that has no device.
    const fs::path config =
        fs::temp_directory_path() / ("runner-openal-none-" + std::to_string(::getpid()) + ".conf");
    std::ofstream(config) << "[general]\ndrivers=wave\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    ::unsetenv("ALSOFT_DRIVERS");
    // Ask for real output, whatever RUNNER_AUDIO says in the test environment.
    AudioSystem::SetBackendOptions(AudioBackendOptions{});

    LogCapture log;
    {
        Engine engine;
        const AudioSystem& audio = engine.GetOrCreateSystem<AudioSystem>();
        EXPECT_TRUE(audio.Device().IsSilent());
        engine.RunFrame(1.0 / 60);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].text, "audio: silent backend (no audio device could be opened)");

    AudioSystem::ResetBackendOptions();
    fs::remove(config);
}

} // namespace
} // namespace eng
