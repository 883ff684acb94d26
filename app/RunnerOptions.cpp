/*
 * Turns the command line into RunnerOptions and holds the version and help texts. Values joined
 * with "=" are split off first, then one pass from left to right checks each option and its value,
 * stopping at the first mistake. Rules between options are checked after the pass, so the order in
 * which they are given does not matter. The ranges kept here are relied on later: RunHeadless
 * computes its frame count and its clock from them without checking again.
 */
#include "app/RunnerOptions.h"

#include "engine/core/CommandLine.h"
#include "engine/core/QuotedText.h"
#include "engine/input/InputScript.h"
#include "game/designer/Winnability.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace app {
namespace {

// The whole text must be the number: "12x", " 12", "+12" and an empty text fail, as does a value
// too large for T. An unsigned T also refuses a minus sign. This is what keeps a half-read value
// from being accepted.
template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first x, so "720x1280" gives 720 and 1280, while "720x1280x2" fails because
// "1280x2" is not a number. The outputs may already be changed when this returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    return w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

} // namespace

const char* RunnerVersion() {
#if RUNNER_DEVTOOLS
    // The version macro must be a string literal, since it is joined to its neighbours at compile
    // time.
    return "runner " RUNNER_VERSION " (development build)";
#else
    return "runner " RUNNER_VERSION " (release build)";
#endif
}

const char* RunnerUsage() {
    // One literal joined from many lines, so the development option can drop out in the middle of
    // it. The same switch decides whether the parser accepts that option; keep the two together.
    return "usage: runner [--level-text FILE [--generated-after]] [--scene PATH]   play in a window\n"
           "       runner --headless [--frames N] [--seconds S] [--seed S] [--level N]\n"
           "              [--input FILE] [--record FILE] [--bot] [--bot-lanes LANES]\n"
           "              [--screenshot-at FRAME:FILE.png ...]\n"
           "              [--size WxH] [--level-text FILE] [--generated-after] [--scene PATH]\n"
           "              [--audio-out FILE.wav] [--display-rate HZ] [--report-first-frame] [--render]\n"
#if RUNNER_DEVTOOLS
           "              [--dev-overlay]\n"
#endif
           "       runner --version | runner --help | runner COMMAND --help\n"
           "       runner author LEVEL.txt -o assets/Levels/LevelN.json\n"
           "       runner author --dump LEVEL.txt | runner author --generate [--seed S] --dump\n"
           "       runner level check LEVEL.txt | runner level check --generated [--seed S] [--level N] "
           "[--count K]\n"
           "       runner level check --generated --levels A-B --count K [--band W]\n"
           "       runner level preview LEVEL.txt -o level.png\n"
           "Every --opt value may be written --opt=value.\n"
           "exit status: 0 when the game ran (or the help was shown); 1 when it could not start\n"
           "(no window, an unreadable input or level text) or a file could not be written;\n"
           "2 for a wrong command line; 128 + the signal when stopped by one.\n"
           "The commands author and level show their own exit statuses with --help.\n";
}

ParseResult ParseRunnerOptions(const std::vector<std::string>& givenArgs) {
    const std::vector<std::string> args = eng::SplitOptionValues(givenArgs);
    ParseResult result;
    RunnerOptions& o = result.options;
    // Returns a copy of the result, so a branch can report and leave in one statement. Options
    // read before the mistake stay filled in.
    auto fail = [&](const std::string& message) {
        result.ok = false;
        result.error = message;
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as it stands, even one that begins with a dash, and moves i past
        // it so the loop does not read it as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Leaves at once, so later arguments and the rules between options go unchecked:
            // "--help --nonsense" succeeds, "--nonsense --help" fails.
            result.help = true;
            result.ok = true;
            return result;
        } else if (a == "--version") {
            result.version = true;
            result.ok = true;
            return result;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-lanes") {
            // The lane of each row, from 1 at the left edge, or "a" for the road's axis: "a,a,2,3".
            if (!value(v)) return fail("--bot-lanes needs the lanes of the rows, like a,a,2,3");
            std::vector<int> lanes;
            std::size_t start = 0;
            // The end itself is included so that an empty last item is seen and refused, as in
            // "a,3,". For "a,3" the items start at 0 and 2, then start becomes 4 and the loop ends
            // with kOnAxis and 2.
            while (start <= v.size()) {
                const std::size_t comma = std::min(v.find(',', start), v.size());
                const std::string item = v.substr(start, comma - start);
                int lane = 0;
                if (item == "a")
                    lanes.push_back(Game::kOnAxis);
                else if (ParseNumber(item, lane) && lane >= 1 && lane <= 1000000)
                    lanes.push_back(lane - 1);
                else
                    return fail("--bot-lanes needs lanes from 1 up or a, separated by commas, not \"" + item +
                                "\"");
                start = comma + 1;
            }
            o.botLanes = std::move(lanes);
            // Lanes imply the bot, so the check against --input below covers both options.
            o.bot = true;
        } else if (a == "--generated-after") {
            o.generatedAfterText = true;
        } else if (a == "--dev-overlay") {
#if RUNNER_DEVTOOLS
            o.devOverlay = true;
#else
            return fail("--dev-overlay is only in development builds");
#endif
        } else if (a == "--report-first-frame") {
            o.reportFirstFrame = true;
        } else if (a == "--render") {
            o.render = true;
        } else if (a == "--frames") {
            // Zero is refused because RunHeadless takes a count of 0 to mean that none was given.
            // When both are given, --frames wins over --seconds there.
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 1 || o.frames > eng::kMaxFrameNumber)
                return fail("--frames needs a whole number of frames from 1 to " +
                            std::to_string(eng::kMaxFrameNumber) + " (a day)");
        } else if (a == "--seconds") {
            // Finite, and at least one frame and at most a day of them, so
            // that the frame count it gives is a number in range.
            const std::string range = "--seconds needs a number of seconds from 1/60 to " +
                                      std::to_string(eng::kMaxFrameNumber / 60) + " (a day)";
            if (!value(v)) return fail(range);
            try {
                std::size_t used = 0;
                o.seconds = std::stod(v, &used);
                // A rest such as the "s" of "5s" is refused through the used length. Finiteness is
                // tested before rounding, which has no defined result for infinity. The lower
                // limit is applied to the rounded frames: 0.01 s is 0.6 frames, rounds to 1 and
                // passes; 0.005 s is 0.3, rounds to 0 and fails.
                if (used != v.size() || !std::isfinite(o.seconds) || std::llround(o.seconds * 60.0) < 1 ||
                    o.seconds > static_cast<double>(eng::kMaxFrameNumber / 60))
                    return fail(range);
            } catch (const std::exception&) {
                // stod throws when the text does not begin with a number or the number is out of
                // range.
                return fail(range);
            }
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            if (!value(v) || !ParseNumber(v, s)) return fail("--seed needs a whole number");
            // Set only when given; a headless run without it is seeded from entropy.
            o.seed = s;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return fail("--level needs a level number of 0 or more");
            o.level = n;
        } else if (a == "--input") {
            // File names are only stored here. A file that cannot be read or written is reported
            // when the run uses it.
            if (!value(o.inputFile)) return fail("--input needs a file");
        } else if (a == "--record") {
            if (!value(o.recordFile)) return fail("--record needs a file");
        } else if (a == "--audio-out") {
            if (!value(o.audioOutFile)) return fail("--audio-out needs a file");
            if (std::string mismatch = eng::ExtensionMismatch(o.audioOutFile, ".wav", "a WAV recording");
                !mismatch.empty())
                return fail("--audio-out: " + mismatch);
        } else if (a == "--level-text") {
            if (!value(o.levelTextFile)) return fail("--level-text needs a file");
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty())
                return fail("--scene needs a scene's resource path, for example Samples/SkinnedQuad");
        } else if (a == "--screenshot-at") {
            eng::ScreenshotRequest request;
            std::string error;
            if (!value(v) || !eng::ParseScreenshotRequest(v, request, &error))
                return fail("--screenshot-at needs FRAME:FILE" + (error.empty() ? "" : " (" + error + ")"));
            if (std::string mismatch = eng::ExtensionMismatch(request.file, ".png", "a PNG screenshot");
                !mismatch.empty())
                return fail("--screenshot-at: " + mismatch);
            // This option may be repeated, each use adding a shot; a repeated --seed or --size
            // replaces the earlier value. Whether the frame lies within the run is checked in
            // RunHeadless, since the length can depend on the input script.
            o.screenshots.push_back(request);
        } else if (a == "--display-rate") {
            // From 10 Hz up a frame never holds more steps than the catch-up cap.
            if (!value(v) || !ParseNumber(v, o.displayRate) || o.displayRate < 10 || o.displayRate > 1000)
                return fail("--display-rate needs frames per second from 10 to 1000");
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return fail("--size needs WxH, for example 720x1280");
            o.sizeGiven = true;
        } else {
            return fail("unknown option \"" + eng::Quote(a) + "\"");
        }
    }
    // These need the whole command line: "--audio-out a.wav --headless" is as good as the other
    // order.
    if (!o.audioOutFile.empty() && !o.headless) return fail("--audio-out records headless runs only");
    if (o.bot && !o.inputFile.empty()) return fail("--bot and --input both give the input; use one of them");
    if (o.generatedAfterText && o.levelTextFile.empty())
        return fail("--generated-after goes with --level-text");
    result.ok = true;
    return result;
}

} // namespace app
