/*
 * Checks how the RUNNER_AUDIO environment variable chooses the audio device. The variable is read
 * into options, and OpenAudioBackend turns these into a device and the line to log. Since the
 * environment belongs to the whole process, each test holds a guard that puts the old value back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {
namespace {

// Restores RUNNER_AUDIO as it was before the test.
class RunnerAudioGuard {
public:
    // Copied into a string, because the pointer from getenv may not outlive a later setenv.
    RunnerAudioGuard() {
        if (const char* value = std::getenv("RUNNER_AUDIO")) m_saved = value;
    }
    ~RunnerAudioGuard() {
        if (m_saved)
            ::setenv("RUNNER_AUDIO", m_saved->c_str(), 1);
        else
            ::unsetenv("RUNNER_AUDIO");
    }
    // A copy would restore the variable a second time, at a moment of its own.
    RunnerAudioGuard(const RunnerAudioGuard&) = delete;
    RunnerAudioGuard& operator=(const RunnerAudioGuard&) = delete;

private:
    // Empty means the variable was not set, which differs from being set to "".
    std::optional<std::string> m_saved;
};

TEST(AudioBackend, RunnerAudioSilentForcesTheSilentDevice) {
    RunnerAudioGuard guard;
    ::setenv("RUNNER_AUDIO", "silent", 1);
    const AudioBackendOptions options = AudioBackendOptionsFromEnvironment();
    EXPECT_TRUE(options.forceSilent);

    const OpenedAudioBackend opened = OpenAudioBackend(options);
    ASSERT_NE(opened.device, nullptr);
    EXPECT_TRUE(opened.device->IsSilent());
    EXPECT_EQ(opened.logLine, "audio: silent backend (RUNNER_AUDIO=silent)");
}

TEST(AudioBackend, OtherValuesLeaveTheChoiceToOpenAl) {
    RunnerAudioGuard guard;
    // "SILENT" shows that the value is matched by case.
    for (const char* value : {"", "openal", "SILENT"}) {
        ::setenv("RUNNER_AUDIO", value, 1);
        EXPECT_FALSE(AudioBackendOptionsFromEnvironment().forceSilent) << value;
    }
    ::unsetenv("RUNNER_AUDIO");
    EXPECT_FALSE(AudioBackendOptionsFromEnvironment().forceSilent);
}

} // namespace
} // namespace eng
