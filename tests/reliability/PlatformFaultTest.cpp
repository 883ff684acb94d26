// The machine the game runs on is missing something: no audio device (the
// game plays on the silent device), no display for the window mode (the
// runner says so and stops; headless runs still work there).

#include "app/GameEventLog.h"
#include "app/GameStart.h"
#include "app/RunnerOptions.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace reliability {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs a shell command; returns its exit status and what it wrote on both streams.
std::pair<int, std::string> Shell(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return {-1, ""};
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// No X server, no Wayland socket, no driver chosen (unless `driver` names
// one): a machine without a display. `timeout` turns a window that never
// gives up into a failure instead of a hang.
std::string WithoutDisplay(const std::string& driver, const std::string& args) {
    return "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER RUNNER_AUDIO=silent " +
           driver + " timeout 120 " RUNNER_BINARY_LAUNCHER "'" RUNNER_BINARY "' " + args;
}

TEST(NoDisplay, WindowModeRefusesWithAClearMessage) {
    for (const std::string driver : {"", "SDL_VIDEODRIVER=x11"}) {
        SCOPED_TRACE(driver.empty() ? "no driver named" : driver);
        // SDL probes its video drivers by loading their libraries and unloads
        // them again when none works; what they allocated is then reported as
        // leaked from an unknown module, which no suppression can name.
        const auto [status, output] =
            Shell(WithoutDisplay("ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 " + driver, ""));
        EXPECT_EQ(status, 1) << output;
        EXPECT_THAT(output, HasSubstr("runner: cannot open a window"));
        EXPECT_THAT(output, HasSubstr("`runner --headless` runs without one"));
    }
}

TEST(NoDisplay, HeadlessRunsStillPlay) {
    const auto [status, output] = Shell(WithoutDisplay("", "--headless --frames 30 --seed 1"));
    EXPECT_EQ(status, 0) << output;
    EXPECT_THAT(output, HasSubstr("\"event\":\"game_started\""));
    EXPECT_THAT(output, HasSubstr("\"event\":\"summary\",\"frames\":30"));
    EXPECT_THAT(output, HasSubstr("\"errors\":0"));
}

// The offscreen context is made on a thread of its own while the game loads;
// when it cannot be made, a drawing run still says so and stops without a
// summary, whether it draws every frame or only the ones it saves.
TEST(NoDisplay, DrawingHeadlessRunsWithoutGlSayWhyAndStop) {
    const std::string shot = ::testing::TempDir() + "platform-fault-no-gl.png";
    for (const std::string& args : {std::string("--render"), "--screenshot-at 2:'" + shot + "'"}) {
        SCOPED_TRACE(args);
        const auto [status, output] = Shell(
            WithoutDisplay("ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 SDL_VIDEODRIVER=no-such-driver",
                           "--headless --frames 5 --seed 1 " + args));
        EXPECT_EQ(status, 1) << output;
        EXPECT_THAT(output, HasSubstr("runner: no offscreen rendering: SDL video init failed"));
        EXPECT_THAT(output, Not(HasSubstr("\"event\":\"summary\"")));
    }
    EXPECT_FALSE(std::filesystem::exists(shot));
}

// The real game with OpenAL asked for an output device that does not exist:
// the engine falls back to the silent device, says so once, and the game
// plays its sounds there without an error.
TEST(NoAudioDevice, TheGamePlaysOnTheSilentDevice) {
    eng::Resources::ClearCache();
    eng::Resources::SetRoot(std::string(RUNNER_SOURCE_DIR) + "/assets");
    eng::AudioSystem::SetBackendOptions({false, "", "no such output device"});
    eng::Random::Seed(1);
    eng::LogCapture log;
    std::string events;
    {
        eng::Engine engine;
        eng::Screen::SetSize(1080, 1920);
        app::RunnerOptions options;
        options.levelTextFile = std::string(RUNNER_TEST_DIR) + "/data/events.txt";
        std::string error;
        ASSERT_TRUE(app::StartGame(options, &error)) << error;

        auto text = eng::Resources::ReadAbsoluteFile(std::string(RUNNER_TEST_DIR) + "/data/lane2.input");
        ASSERT_TRUE(text);
        const eng::InputScriptResult script = eng::ParseInputScript(*text, "lane2.input");
        ASSERT_TRUE(script.ok) << script.error;
        engine.GetOrCreateSystem<eng::InputSystem>().SetSource(
            std::make_shared<eng::ScriptedInput>(script.events, glm::ivec2(1080, 1920)));

        char* buffer = nullptr;
        std::size_t size = 0;
        FILE* out = ::open_memstream(&buffer, &size);
        {
            app::GameEventLog eventLog(out);
            eventLog.Attach(*app::FindGameManager(), app::FindGameUI());
            for (int i = 0; i < 200; ++i)
                engine.RunFrame(1.0 / 60.0);
            EXPECT_EQ(eventLog.Errors(), 0);
        }
        std::fclose(out);
        events.assign(buffer, size);
        std::free(buffer);
    }
    eng::AudioSystem::ResetBackendOptions();
    eng::Resources::ClearCache();

    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "audio: silent backend ("))
        << "no line says which device plays";
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 0);
    // Eating and climbing play the bone sounds; the crash ends the run.
    EXPECT_THAT(events, HasSubstr("\"event\":\"food_eaten\""));
    EXPECT_THAT(events, HasSubstr("\"event\":\"step_climbed\""));
    EXPECT_THAT(events, HasSubstr("\"event\":\"crashed\""));
}

} // namespace
} // namespace reliability
