#pragma once
// The runner's command line for playing (window or headless). The designer
// commands ("author", "level") have their own parsers.

#include "engine/platform/HeadlessScreen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct RunnerOptions {
    bool headless = false;
    // Frames to run headless; 0 with no seconds: until the bot or script is done (capped).
    std::uint64_t frames = 0;
    double seconds = 0;
    std::optional<std::uint64_t> seed;
    std::optional<int> level;
    std::string inputFile;
    std::string recordFile;
    std::string levelTextFile;
    // A scene to open instead of the game's (a resource path such as "Samples/SkinnedQuad").
    std::string scene;
    // Headless: the run's sound, mixed in game time, written to this WAV file.
    std::string audioOutFile;
    bool bot = false;
    // --bot-lanes: the lanes (0-based; kOnAxis for the road's axis) the bot
    // takes on the first level instead of its own plan.
    std::optional<std::vector<int>> botLanes;
    std::vector<eng::ScreenshotRequest> screenshots;
    int width = 1080;
    int height = 1920;
    bool sizeGiven = false;
    // Headless: frames presented per second of game time (the game keeps its 60 steps).
    int displayRate = 60;
    // Headless: print the steady clock's time once the first frame is complete
    // (for the start-up benchmark, which compares it with the time it started us).
    bool reportFirstFrame = false;
    // Headless: draw every frame at --size without multisampling, as the
    // window does, and give the frame times in the summary line.
    bool render = false;
    // With --level-text: after the text level is completed, go on to the
    // generated levels instead of playing the same text again.
    bool generatedAfterText = false;
    // Development builds: the developer overlay open from the first frame.
    bool devOverlay = false;
};

struct ParseResult {
    bool ok = false;
    bool help = false;
    bool version = false;
    std::string error;
    RunnerOptions options;
};

[[nodiscard]] ParseResult ParseRunnerOptions(const std::vector<std::string>& args);
[[nodiscard]] const char* RunnerUsage();
// "runner VERSION (development build)" or "(release build)".
[[nodiscard]] const char* RunnerVersion();

} // namespace app
