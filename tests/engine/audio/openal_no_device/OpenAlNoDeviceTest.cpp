// With no output device OpenAL's alcOpenDevice returns null: the engine then
// plays through the silent device and says so in one log line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioBackend.h"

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

    const OpenedAudioBackend opened = OpenAudioBackend(AudioBackendOptions{});
    ASSERT_NE(opened.device, nullptr);
    EXPECT_TRUE(opened.device->IsSilent());
    EXPECT_EQ(opened.logLine, "audio: silent backend (no audio device could be opened)");
    fs::remove(config);
}

} // namespace
} // namespace eng
