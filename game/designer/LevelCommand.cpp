/*
 * Runs the `level` command: it turns the arguments into LevelOptions, starts an engine and passes
 * the options to a check or a preview. Each of these goes through the same stages: tuning from a
 * template with the --set changes, a LevelPlan from a text or a seed, PlayerRules with measured
 * contact boxes, and a judgement of the plan under those rules. With --verify the predicted runs
 * are also played through the `play` callback and compared. Reports go to standard output,
 * refusals to standard error, and the functions that do the work return the exit status. The
 * engine must exist before any template is touched.
 */
#include "game/designer/LevelCommand.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "game/designer/CommandArgs.h"
#include "game/designer/CommandExit.h"
#include "game/designer/DesignerLevels.h"
#include "game/designer/LevelPreview.h"
#include "game/designer/LevelReport.h"
#include "game/designer/LevelTextCheck.h"
#include "game/designer/PlayerRules.h"
#include "game/designer/Winnability.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

namespace Game {
namespace {

// Generated levels checked by one --count at most.
constexpr std::int64_t kMaxCount = 100000;

// Holds the options as given; ParseOptions checks which of them go together, and the functions
// further down rely on that, for example when they read `count` or `levels` without testing them.
struct LevelOptions {
    std::string action;
    std::string textFile;
    std::string outputFile;
    bool generated = false;
    bool verify = false;
    // When no seed is given, a single level gets a random one (SeedOf), while --count and --levels
    // start from seed 1.
    std::optional<std::uint64_t> seed;
    int levelNumber = 1;
    // --levels A-B: the difficulty curve over levels A to B, in bands of `band` levels.
    std::optional<std::pair<int, int>> levels;
    int band = 5;
    std::optional<int> count;
    std::vector<std::string> settings;
    std::optional<int> laneChangeRows;
    std::string baseTemplate = "Prefabs/Level";
    // Empty means the template that belongs to the level number; see GeneratedTemplate.
    std::string generateTemplate;
    std::string assetsDir;
};

// Accepts the text only when the number uses up all of it: "12" passes, while "12x", an empty text
// and a number too large for T fail. std::from_chars also takes no leading space or plus sign.
template <class T> bool ParseWhole(const std::string& text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

constexpr const char* kCheckUsage =
    "usage: runner level check [--verify] LEVEL.txt\n"
    "       runner level check --generated [--seed S] [--level N] [--count K] [--verify]\n"
    "       runner level check --generated --levels A-B --count K [--band W] [--seed S]\n"
    "The findings on the text (FILE:LINE:COLUMN: warning: ...), a summary of the road, and whether\n"
    "the level can be won, with the best run, its margins and the rows where leaving it loses;\n"
    "--verify plays the best run and no input through the real game beside the prediction\n"
    "(a generated level by its seed: the game builds the same level).\n"
    "--count K checks K generated levels, seeds S to S+K-1, and exits 0 only when all can be won;\n"
    "--levels A-B does so for each band of W levels (5 by default) along the difficulty curve.\n"
    "options: --set Name=value (a tuning value, repeatable), --lane-change-rows N,\n"
    "         --base PATH, --template PATH, --assets DIR; --opt=value works as --opt value\n";

constexpr const char* kPreviewUsage =
    "usage: runner level preview LEVEL.txt -o level.png\n"
    "       runner level preview --generated [--seed S] [--level N] -o level.png\n"
    "A top-down picture of the whole road with the best run drawn over it (PNG).\n"
    "options: --set Name=value, --lane-change-rows N, --base PATH, --template PATH, --assets DIR\n";

// "A-B" with 1 <= A <= B.
bool ParseLevelRange(const std::string& text, std::pair<int, int>& out) {
    // The first dash splits the text, so "1-50" gives 1 and 50, while "-3-5" fails because nothing
    // stands before its first dash. "5-" fails in the same way on its second half.
    const std::size_t dash = text.find('-');
    int low = 0, high = 0;
    if (dash == std::string::npos || !ParseWhole(text.substr(0, dash), low) ||
        !ParseWhole(text.substr(dash + 1), high) || low < 1 || high < low)
        return false;
    out = {low, high};
    return true;
}

// On failure the message is left in `args`, where RunLevelCommand picks it up with Error() and
// prints it with the usage; nothing is printed here.
std::optional<LevelOptions> ParseOptions(CommandArgs& args) {
    LevelOptions o;
    if (args.Done()) {
        (void)args.Fail("say check or preview");
        return std::nullopt;
    }
    o.action = args.Take();
    if (o.action != "check" && o.action != "preview") {
        (void)args.Fail("unknown action \"" + o.action + "\" (check or preview)");
        return std::nullopt;
    }
    // Each branch leaves `ok` false when its option is refused, and the loop then stops at that
    // first fault. Options may stand in any order, since their combinations are judged only after
    // the loop.
    while (!args.Done()) {
        const std::string arg = args.Take();
        std::int64_t number = 0;
        std::string text;
        bool ok = true;
        if (arg == "--generated") {
            o.generated = true;
        } else if (arg == "--verify") {
            o.verify = true;
        } else if (arg == "-o" || arg == "--output") {
            ok = args.Value(arg, o.outputFile);
        } else if (arg == "--seed") {
            ok = args.Seed(arg, o.seed);
        } else if (arg == "--level") {
            ok = args.Whole(arg, 1, std::numeric_limits<int>::max(), number,
                            "a level number of 1 or more (level 0 is played from its text; check that)");
            // The range passed to Whole ends at the largest int, so the cast loses nothing.
            if (ok) o.levelNumber = static_cast<int>(number);
        } else if (arg == "--levels") {
            std::pair<int, int> range;
            ok = args.Value(arg, text);
            // ParseLevelRange runs only when a value was there, so a missing value keeps its own
            // message.
            if (ok && !ParseLevelRange(text, range))
                ok = args.Fail(
                    "--levels needs a range of level numbers like 1-50 (from 1 up, low to high), not \"" +
                    text + "\"");
            if (ok) o.levels = range;
        } else if (arg == "--band") {
            ok = args.Whole(arg, 1, std::numeric_limits<int>::max(), number, "a number of levels from 1 up");
            if (ok) o.band = static_cast<int>(number);
        } else if (arg == "--count") {
            ok = args.Whole(arg, 1, kMaxCount, number, eng::Format("a number from 1 to {0}", kMaxCount));
            if (ok) o.count = static_cast<int>(number);
        } else if (arg == "--set") {
            ok = args.Value(arg, text);
            if (ok) o.settings.push_back(text);
        } else if (arg == "--lane-change-rows") {
            ok = args.Whole(arg, 0, 1000000, number, "a number of rows from 0 (no steering) up");
            if (ok) o.laneChangeRows = static_cast<int>(number);
        } else if (arg == "--base") {
            ok = args.Value(arg, o.baseTemplate);
        } else if (arg == "--template") {
            ok = args.Value(arg, o.generateTemplate);
        } else if (arg == "--assets") {
            ok = args.Value(arg, o.assetsDir);
        } else if (!arg.empty() && arg[0] == '-') {
            ok = args.Fail("unknown option " + arg);
        } else if (o.textFile.empty()) {
            // The first argument that matches no option and does not start with a dash is the
            // level text; a second one is refused.
            o.textFile = arg;
        } else {
            ok = args.Fail("more than one level text given");
        }
        if (!ok) return std::nullopt;
    }
    // An empty `error` after this chain means the combination is accepted. Only the first branch
    // that applies is evaluated, so the order decides which message the user sees: a preview
    // without an output file is told so before the file's extension is looked at.
    std::string error;
    if (o.generated && !o.textFile.empty())
        error = "--generated takes no level text";
    else if (!o.generated && o.textFile.empty())
        error = "give a level text, or --generated";
    else if (o.count && (!o.generated || o.action != "check"))
        error = "--count goes with check --generated";
    else if (o.levels && (!o.count || !o.generateTemplate.empty()))
        error = "--levels goes with check --generated --count K (K seeds a band) and no --template";
    else if (o.action == "preview" && o.outputFile.empty())
        error = "say where to write the picture (-o FILE.png)";
    else if (o.action == "preview")
        error = eng::ExtensionMismatch(o.outputFile, ".png", "a PNG picture");
    else if (o.action == "check" && !o.outputFile.empty())
        error = "check writes no file (preview does)";
    else if (o.verify && (o.action != "check" || o.levels || !o.generateTemplate.empty()))
        error = "--verify goes with check LEVEL.txt or check --generated [--count K] (the game plays the "
                "template of the level number, so no --template or --levels)";
    else if (o.verify && (!o.settings.empty() || !o.assetsDir.empty() || o.baseTemplate != "Prefabs/Level"))
        error = "--verify plays the game as shipped: it takes no --set, --assets or --base";
    if (!error.empty()) {
        (void)args.Fail(error);
        return std::nullopt;
    }
    return o;
}

// The tuning of `templatePath` with the --set changes; null after reporting why not.
std::shared_ptr<GameParameter> Tuning(const LevelOptions& o, const std::string& templatePath) {
    std::string error;
    const std::shared_ptr<GameParameter> shipped = ParametersOfTemplate(templatePath, error);
    if (!shipped) {
        std::cerr << "level: " << error << '\n';
        return nullptr;
    }
    // The settings go into a copy, because the template's own tuning is held by a shared pointer
    // and other holders would see the changes. They are applied in the order of the command line.
    auto tuning = std::make_shared<GameParameter>(*shipped);
    for (const std::string& setting : o.settings) {
        if (!SetParameter(*tuning, setting, error)) {
            std::cerr << "level: " << error << '\n';
            return nullptr;
        }
    }
    return tuning;
}

void PrintSettings(const LevelOptions& o, std::ostream& out) {
    if (o.settings.empty()) return;
    out << "tuning changed for this run:";
    for (const std::string& s : o.settings)
        out << ' ' << s;
    out << '\n';
}

std::string GeneratedTemplate(const LevelOptions& o) {
    // A template named with --template wins over the one chosen by level number.
    return o.generateTemplate.empty() ? TemplateForLevelNumber(o.levelNumber) : o.generateTemplate;
}

std::uint64_t SeedOf(const LevelOptions& o) {
    if (o.seed) return *o.seed;
    std::random_device device;
    // Two draws fill the upper and the lower 32 bits. Callers show the seed in their output, so a
    // level made from a random seed can be made again with --seed.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// The player's rules for the tuning, with the contact boxes of the
// character and of the level template's food and bystanders.
PlayerRules RulesFor(const LevelOptions& o, const GameParameter& tuning, const std::string& levelTemplate) {
    std::string error;
    PlayerRules rules = PlayerRulesOfTemplate(tuning, levelTemplate, o.laneChangeRows, error);
    // Missing boxes are reported but do not stop the command: the rules are returned without a
    // contact model and the check goes on with them.
    if (!rules.contact) std::cerr << "level: the contact boxes could not be measured: " << error << '\n';
    return rules;
}

// --- verify ---------------------------------------------------------------

// "won, 12 segments at the end" or "crashes at line 7 (with 4 segments)".
std::string Outcome(const LevelPlan& plan, bool won, std::int64_t segments, int crashRow) {
    // `crashRow` is read only for a lost run, so a caller with a won run may pass whatever row it
    // has.
    if (won) return eng::Format("won, {0} segments at the end", segments);
    return eng::Format("crashes at {0} (with {1} segments)", plan.RowName(crashRow), segments);
}

// The segments a lost run has when it crashes: those before its last contact.
std::int64_t SegmentsAtCrash(const Winnability& w) {
    // A run lost without any event counts as having no segments.
    return w.events.empty() ? 0 : w.events.back().before;
}

// One run played in the game beside its prediction.
struct VerifiedRun {
    // Stays false on every early return of VerifyRun, so a run that could not be played, did not
    // end or got another verdict counts as a disagreement.
    bool agrees = false;
    std::string predicted;
    std::string played;
    // Lines that explain a disagreement or a difference within the same verdict.
    std::vector<std::string> notes;
};

// Plays one run in the game and compares it with the prediction.
VerifiedRun VerifyRun(const LevelPlan& plan, const PlayerRules& rules, const Winnability& predicted,
                      const PlayRequest& request, const PlayLevel& play) {
    // The prediction is put into words first, so that the report has something to show beside the
    // failure when the game cannot play the run.
    VerifiedRun run;
    const PlayedRun played = play(request);
    run.predicted =
        Outcome(plan, predicted.winnable,
                predicted.winnable ? predicted.finalSegments : SegmentsAtCrash(predicted), predicted.deadRow);
    if (!played.error.empty()) {
        run.played = "could not be played: " + played.error;
        return run;
    }
    // The crash row from where the contact box was: a bystander's row has its
    // contact window around the box's centre; a step's face stands at the
    // start of its row and meets the front of the box.
    const double block = rules.blockSize > 0.0 ? rules.blockSize : 1.0;
    // Without measured boxes the default sizes of ContactGeometry are used; the row named in the
    // report is then an estimate.
    const ContactGeometry contact = rules.contact.value_or(ContactGeometry{});
    // The window is given relative to a row's z, so taking its middle away from the crash position
    // leaves about row x block. For a step the front of the box counts: with a block of 1 and a
    // half depth of 0.35, a crash at z 6.7 gives 7.05 and so row 7.
    const double crashRow =
        played.crashedByBystander
            ? std::round(
                  (played.crashZ - 0.5 * (static_cast<double>(contact.WindowStart()) + contact.WindowEnd())) /
                  block)
            : std::round((played.crashZ + contact.halfDepth) / block);
    // The limits are applied while the value is still a double, since converting one that does not
    // fit into an int is undefined.
    const int row = crashRow < 0.0 ? 0 : (crashRow > 1e9 ? 1000000000 : static_cast<int>(crashRow));
    run.played = Outcome(plan, played.won, played.segments, row);
    // An empty lane list stands for the run with no input, which has no events to count. The
    // script holds one event per line, so its newlines give the number.
    if (!request.lanes.empty())
        run.played +=
            eng::Format(" ({0} input events)", std::count(played.script.begin(), played.script.end(), '\n'));
    // This adds a note only; whether the run agrees is decided below from the verdicts.
    if (!played.replayedTheSame) run.notes.push_back("the input script replayed did not give the same run");
    // The frame limit ran out before the run ended, so there is no verdict to compare.
    if (!played.won && !played.crashed) {
        run.notes.push_back(
            eng::Format("the game neither finished nor crashed in {0} frames", request.frames));
        return run;
    }
    if (played.won != predicted.winnable) {
        run.notes.push_back(std::string("verify: the game ") + (played.won ? "wins" : "loses") +
                            " this run, the check said it " + (predicted.winnable ? "wins" : "loses"));
        return run;
    }
    // A different segment count under the same verdict is noted but still agrees: 14 played
    // against 12 predicted gives "2 segments more than predicted". A lost run is not compared by
    // its crash row or segments, which only appear in the two outcome lines.
    if (played.won && played.segments != predicted.finalSegments)
        run.notes.push_back(
            eng::Format("(the same verdict; the game ends with {0} segments {1} than predicted)",
                        std::llabs(played.segments - predicted.finalSegments),
                        played.segments > predicted.finalSegments ? "more" : "fewer"));
    run.agrees = true;
    return run;
}

void PrintVerifiedRun(const char* name, const VerifiedRun& run, std::ostream& out) {
    out << name << ":\n";
    out << "  predicted: " << run.predicted << '\n';
    out << "  played:    " << run.played << '\n';
    for (const std::string& note : run.notes)
        out << "  " << note << '\n';
}

// The request that plays `plan` in the game: the level text of the options,
// or the generated level of `seed`.
PlayRequest RequestFor(const LevelOptions& o, std::uint64_t seed, const LevelPlan& plan,
                       const GameParameter& tuning) {
    // For a generated level the text file is empty, and the seed and level number describe the
    // level instead.
    PlayRequest request;
    request.levelTextFile = o.textFile;
    request.seed = seed;
    request.levelNumber = o.levelNumber;
    const double step = ForwardStepPerFrame(tuning);
    const double length = static_cast<double>(plan.totalDistance) * tuning.BlockSize;
    // The level's length at the forward step, and ten seconds to spare.
    request.frames = step > 0.0 && std::isfinite(length / step)
                         ? static_cast<std::uint64_t>(std::min(length / step, 1e8)) + 600
                         : 600;
    return request;
}

// The best run (as an input script) and the run with no input, played in the game.
struct LevelVerification {
    VerifiedRun best;
    VerifiedRun noInput;
    [[nodiscard]] bool Agrees() const { return best.agrees && noInput.agrees; }
};

// The request is taken by value and used twice, with only its lanes changed between the runs, so
// both play the same level under the same frame limit.
LevelVerification VerifyLevel(const LevelPlan& plan, const PlayerRules& rules, const LevelVerdict& verdict,
                              PlayRequest request, const PlayLevel& play) {
    LevelVerification v;
    request.lanes = verdict.best.lanes;
    // A best run without lanes of its own is given the start lanes, because an empty list would be
    // taken for the run with no input.
    if (request.lanes.empty()) request.lanes = StartLanes(plan.lanes);
    v.best = VerifyRun(plan, rules, verdict.best, request, play);
    // From here on the request means no input.
    request.lanes.clear();
    v.noInput = VerifyRun(plan, rules, verdict.noInput, request, play);
    return v;
}

// Plays the best run and the run with no input through the game and prints both.
bool Verify(const LevelOptions& o, std::uint64_t seed, const LevelPlan& plan, const PlayerRules& rules,
            const GameParameter& tuning, const LevelVerdict& verdict, const PlayLevel& play,
            std::ostream& out) {
    const LevelVerification v = VerifyLevel(plan, rules, verdict, RequestFor(o, seed, plan, tuning), play);
    out << '\n';
    PrintVerifiedRun("verify, the best run played as an input script", v.best, out);
    PrintVerifiedRun("verify, no input", v.noInput, out);
    out << (v.Agrees() ? "verify: the game agrees with the check\n"
                       : "verify: the game and the check disagree\n");
    // The caller turns a disagreement into a refused exit status, even when the level can be won.
    return v.Agrees();
}

// --- check ----------------------------------------------------------------

int CheckText(const LevelOptions& o, const PlayLevel& play) {
    std::string why;
    const std::optional<std::string> text =
        eng::Resources::ReadAbsoluteFile(o.textFile, eng::InputFileKind::LevelText, why);
    if (!text) {
        std::cerr << "level: cannot read the level text " << why << '\n';
        return kExitRefused;
    }
    // The tuning has to come before the text check, which needs its block size and lane count to
    // lay out the road.
    const std::shared_ptr<GameParameter> tuning = Tuning(o, o.baseTemplate);
    if (!tuning) return kExitRefused;
    const LevelTextCheck check = CheckLevelText(*text, tuning->BlockSize, tuning->HorizontalBlockCount);
    PrintFindings(check, o.textFile, std::cout);
    // The findings are already printed at this point, so a text that gives no plan ends here
    // without another message.
    if (!check.plan) return kExitRefused;
    if (!check.findings.empty()) std::cout << '\n';
    PrintSettings(o, std::cout);
    const PlayerRules rules = RulesFor(o, *tuning, o.baseTemplate);
    PrintRoadSummary(*check.plan, rules, std::cout);
    // One call judges both the best run and the run with no input; only the best run decides the
    // exit status below.
    const LevelVerdict verdict = JudgeLevel(*check.plan, rules);
    const Winnability& result = verdict.best;
    PrintWinnability(*check.plan, result, std::cout);
    PrintNoInput(*check.plan, verdict.noInput, std::cout);
    // A level read from its text is not drawn from a seed, so a fixed 1 is passed. This test comes
    // before the two below: a disagreement, then a level that cannot be won, outrank mere warnings
    // in the exit status.
    if (o.verify && !Verify(o, 1, *check.plan, rules, *tuning, verdict, play, std::cout)) return kExitRefused;
    if (!result.winnable) return kExitRefused;
    return check.CountOf(FindingSeverity::Warning) > 0 ? kExitWarnings : kExitDone;
}

int CheckGenerated(const LevelOptions& o, const PlayLevel& play) {
    const std::string path = GeneratedTemplate(o);
    const std::shared_ptr<GameParameter> tuning = Tuning(o, path);
    if (!tuning) return kExitRefused;
    const std::uint64_t seed = SeedOf(o);
    // The tuning replaces the template's own for this level, so the --set changes act on the
    // generation as well as on the rules.
    const LevelPlanResult read = GenerateLevelPlan(seed, path, tuning, o.levelNumber);
    if (!read.plan) {
        std::cerr << "level: " << path << ": " << read.error << '\n';
        return kExitRefused;
    }
    // The seed is printed even when it was given, since it is what brings a randomly chosen level
    // back.
    std::cout << "generated level " << o.levelNumber << " from " << path << " with seed " << seed << '\n';
    PrintSettings(o, std::cout);
    const PlayerRules rules = RulesFor(o, *tuning, path);
    PrintRoadSummary(*read.plan, rules, std::cout);
    const LevelVerdict verdict = JudgeLevel(*read.plan, rules);
    const Winnability& result = verdict.best;
    PrintWinnability(*read.plan, result, std::cout);
    PrintNoInput(*read.plan, verdict.noInput, std::cout);
    // The game gets the same seed and level number as the plan, so both sides look at the same
    // level.
    if (o.verify && !Verify(o, seed, *read.plan, rules, *tuning, verdict, play, std::cout))
        return kExitRefused;
    return result.winnable ? kExitDone : kExitRefused;
}

// Keeps only what the summary needs, so the plan and the verdict of each level can be dropped
// before the next one is generated.
struct SeedResult {
    std::uint64_t seed = 0;
    bool winnable = false;
    bool playsItself = false;
    // Empty for a winnable level whose best run pays nothing; the summary counts such levels
    // apart.
    std::optional<std::int64_t> margin;
    std::int64_t finalSegments = 0;
    // Names the row of a lost level in the summary, unless `why` holds a reason that it was not
    // analysed.
    int deadRow = -1;
    std::string why;
    // With --verify: the level played in the game.
    std::optional<LevelVerification> verified;
};

template <class T> T Percentile(const std::vector<T>& sorted, double p) {
    // The index is rounded down: with 10 values, p = 0.5 gives index 4, the fifth smallest, and p
    // = 0.1 gives index 0. The vector must be sorted and must not be empty, as size() - 1 would
    // wrap around.
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
}

int CheckGeneratedCount(const LevelOptions& o, const PlayLevel& play) {
    const std::string path = GeneratedTemplate(o);
    const std::shared_ptr<GameParameter> tuning = Tuning(o, path);
    if (!tuning) return kExitRefused;
    // The template and the tuning are the same for every seed, so the boxes are measured once,
    // before the loop.
    const PlayerRules rules = RulesFor(o, *tuning, path);
    const std::uint64_t first = o.seed.value_or(1);
    const auto count = static_cast<std::uint64_t>(*o.count);
    // Tests for overflow without causing it: the last seed is first + count - 1, and `count` is at
    // least 1, so count - 1 cannot wrap. With a count of 1 even the largest seed passes.
    if (first > std::numeric_limits<std::uint64_t>::max() - (count - 1)) {
        std::cerr << "level: the seeds would run past the largest seed\n";
        return kExitRefused;
    }
    std::vector<SeedResult> results;
    for (std::uint64_t i = 0; i < count; ++i) {
        SeedResult r;
        r.seed = first + i;
        const LevelPlanResult read = GenerateLevelPlan(r.seed, path, tuning, o.levelNumber);
        // A seed that generates no level ends the whole command; it is not counted as a level that
        // cannot be won.
        if (!read.plan) {
            std::cerr << "level: " << path << ", seed " << r.seed << ": " << read.error << '\n';
            return kExitRefused;
        }
        const LevelVerdict verdict = JudgeLevel(*read.plan, rules);
        const Winnability& w = verdict.best;
        r.winnable = w.winnable;
        r.playsItself = verdict.PlaysItself();
        r.margin = w.tightestMargin;
        r.finalSegments = w.finalSegments;
        r.deadRow = w.deadRow;
        if (w.notAnalysed) r.why = *w.notAnalysed;
        if (o.verify) {
            const LevelVerification v =
                VerifyLevel(*read.plan, rules, verdict, RequestFor(o, r.seed, *read.plan, *tuning), play);
            // The verification is kept for the totals, but its line is printed at once, so a long
            // run shows its progress seed by seed ahead of the summary.
            r.verified = v;
            std::cout << "seed " << r.seed << ": best run predicted " << v.best.predicted << ", played "
                      << v.best.played << "; no input predicted " << v.noInput.predicted << ", played "
                      << v.noInput.played << (v.Agrees() ? "" : "  DISAGREE") << '\n';
            for (const std::string& note : v.best.notes)
                std::cout << "  best run: " << note << '\n';
            for (const std::string& note : v.noInput.notes)
                std::cout << "  no input: " << note << '\n';
        }
        results.push_back(r);
        // No frame runs here: without this, every destroyed level would wait for its end.
        eng::Engine::Get().ReleaseDestroyed();
    }

    std::ostream& out = std::cout;
    out << "generated level " << o.levelNumber << " from " << path << ", seeds " << first << " to "
        << first + count - 1 << '\n';
    PrintSettings(o, out);
    out << "steering: " << rules.SteeringSummary() << '\n';
    if (rules.contact) out << "contact: " << rules.contact->Summary() << '\n';
    std::vector<std::int64_t> margins, finals;
    // These pointers, and `tightest`, point into `results`, which must not grow from here on.
    std::vector<const SeedResult*> lost;
    const SeedResult* tightest = nullptr;
    int payingNothing = 0;
    for (const SeedResult& r : results) {
        if (!r.winnable) {
            lost.push_back(&r);
            continue;
        }
        finals.push_back(r.finalSegments);
        // Such a level still counts as winnable and its final segments are kept; it is only left
        // out of the margins, which would otherwise need a made-up number for it.
        if (!r.margin) {
            ++payingNothing;
            continue;
        }
        margins.push_back(*r.margin);
        // The strict comparison keeps the earliest seed among equal margins. Whenever `margins`
        // has an entry `tightest` is set, which the report below relies on.
        if (!tightest || *r.margin < *tightest->margin) tightest = &r;
    }
    // There is at least one result, because --count starts at 1, so the percentages below do not
    // divide by zero.
    const std::size_t won = results.size() - lost.size();
    out << "winnable: " << won << " of " << results.size() << " (" << std::fixed << std::setprecision(1)
        << 100.0 * static_cast<double>(won) / static_cast<double>(results.size()) << "%)\n"
        << std::defaultfloat;
    const auto selfPlaying = static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(), [](const SeedResult& r) { return r.playsItself; }));
    out << "plays itself (won with no input): " << selfPlaying << " of " << results.size() << " ("
        << std::fixed << std::setprecision(1)
        << 100.0 * static_cast<double>(selfPlaying) / static_cast<double>(results.size()) << "%)\n"
        << std::defaultfloat;
    // Percentile and the front and back values used as smallest and largest need sorted vectors.
    std::sort(margins.begin(), margins.end());
    std::sort(finals.begin(), finals.end());
    if (!margins.empty()) {
        out << "tightest margin of the best run (spare segments at its hardest contact), over the winnable "
               "levels:\n";
        out << "  smallest " << margins.front() << " (seed " << tightest->seed << "), a tenth at most "
            << Percentile(margins, 0.1) << ", median " << Percentile(margins, 0.5) << ", largest "
            << margins.back() << '\n';
        struct Bucket {
            std::int64_t low, high;
            const char* label;
        };
        // Both ends of a range are included and the ranges join without gaps, so a margin from 0
        // up falls into exactly one of them.
        const Bucket buckets[] = {{0, 0, "0"},
                                  {1, 1, "1"},
                                  {2, 2, "2"},
                                  {3, 4, "3-4"},
                                  {5, 9, "5-9"},
                                  {10, 19, "10-19"},
                                  {20, std::numeric_limits<std::int64_t>::max(), "20+"}};
        std::vector<std::size_t> counts;
        for (const Bucket& b : buckets)
            counts.push_back(static_cast<std::size_t>(std::count_if(
                margins.begin(), margins.end(), [&](std::int64_t m) { return m >= b.low && m <= b.high; })));
        // At least 1, so the division below holds even if no range had an entry.
        const std::size_t most = std::max<std::size_t>(1, *std::max_element(counts.begin(), counts.end()));
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const std::size_t n = counts[i];
            // The fullest range gets 40 marks and the others their share, rounded down. With 80 in
            // the fullest, 20 levels give 10 marks and 1 level would give none, so a range that is
            // not empty is raised to one mark.
            const std::size_t bar = n == 0 ? 0 : std::max<std::size_t>(1, n * 40 / most);
            out << "  " << std::setw(6) << buckets[i].label << " | " << std::string(bar, '#')
                << (n ? " " : "") << n << '\n';
        }
    }
    if (payingNothing) out << "  " << payingNothing << " winnable levels pay nothing on their best run\n";
    if (!finals.empty())
        out << "best run ends with: smallest " << finals.front() << ", median " << Percentile(finals, 0.5)
            << ", largest " << finals.back() << " segments\n";
    if (!lost.empty()) {
        out << "not winnable:";
        std::size_t shown = 0;
        for (const SeedResult* r : lost) {
            // The counter is compared before it is raised, so 20 seeds are listed and the next
            // pass writes the rest as a number: of 25 lost levels, "and 5 more".
            if (shown++ == 20) {
                out << " and " << lost.size() - 20 << " more";
                break;
            }
            // The counter has already been raised here, so it is 1 for the first seed, which gets
            // no comma.
            out << (shown > 1 ? "," : "") << " seed " << r->seed;
            if (!r->why.empty())
                out << " (" << r->why << ")";
            else
                out << " (row " << r->deadRow << ")";
        }
        out << '\n';
    }
    bool agreed = true;
    if (o.verify) {
        // Takes a pointer to a member of LevelVerification, so one function counts the agreements
        // of the best run and of the run with no input.
        auto agreeing = [&](auto member) {
            return std::count_if(results.begin(), results.end(), [&](const SeedResult& r) {
                return r.verified && ((*r.verified).*member).agrees;
            });
        };
        // Counts a level only when both of its runs agree, so the number can be lower than either
        // of the two beside it.
        const auto both = std::count_if(results.begin(), results.end(), [](const SeedResult& r) {
            return r.verified && r.verified->Agrees();
        });
        out << "verify: the game agrees with the check on " << both << " of " << results.size()
            << " levels (the best run on " << agreeing(&LevelVerification::best) << ", no input on "
            << agreeing(&LevelVerification::noInput) << ")\n";
        agreed = static_cast<std::size_t>(both) == results.size();
    }
    // Without --verify `agreed` stays true, and the lost levels alone decide.
    return lost.empty() && agreed ? kExitDone : kExitRefused;
}

// --- the difficulty curve ---------------------------------------------------

struct BandResult {
    int low = 0, high = 0;
    // For each band `checked` is `winnable` plus the entries of `lost`, and `winnable` is
    // `payingNothing` plus the entries of `margins`.
    std::size_t checked = 0, winnable = 0, playsItself = 0, payingNothing = 0;
    std::vector<std::int64_t> margins, finals;
    std::vector<std::string> lost;
};

std::string Share(std::size_t part, std::size_t whole) {
    // Rounds to whole percent, so 2 of 3 gives 67%. An empty whole gives 0%, which happens for the
    // "pay nothing" column when no level of a band can be won.
    return eng::Format("{0}%", whole ? static_cast<int>(std::lround(100.0 * static_cast<double>(part) /
                                                                    static_cast<double>(whole)))
                                     : 0);
}

// Takes the values by copy, so sorting them leaves the band's own order alone. With an even number
// of values the lower of the middle two is shown, and a band without values shows "-".
template <class T> std::string MedianText(std::vector<T> values) {
    if (values.empty()) return "-";
    std::sort(values.begin(), values.end());
    return std::to_string(Percentile(values, 0.5));
}

// K seeds a band of levels, each band its own seeds (the first band from the
// first seed on, the next from K seeds later, ...); the i-th seed of a band
// plays its level low + i % width, so every level of the band is played
// about equally often.
int CheckGeneratedCurve(const LevelOptions& o) {
    const auto [low, high] = *o.levels;
    // The tuning and the contact boxes are taken from the template of the lowest level and used
    // for the whole range, so the bands differ by their levels and seeds and not by the rules they
    // are judged under.
    const std::string firstPath = TemplateForLevelNumber(low);
    const std::shared_ptr<GameParameter> tuning = Tuning(o, firstPath);
    if (!tuning) return kExitRefused;
    const PlayerRules rules = RulesFor(o, *tuning, firstPath);
    const std::uint64_t first = o.seed.value_or(1);
    const auto count = static_cast<std::uint64_t>(*o.count);
    // The division rounds down and the added 1 counts the band that it cuts off: levels 1-50 in
    // fives give 49 / 5 + 1 = 10 bands, and 1-12 give 11 / 5 + 1 = 3, the last being 11-12.
    const auto bandCount = static_cast<std::uint64_t>((std::int64_t{high} - low) / o.band + 1);
    // At most 2^31 bands of at most 100,000 seeds: the product fits.
    const std::uint64_t seeds = bandCount * count;
    if (first > std::numeric_limits<std::uint64_t>::max() - (seeds - 1)) {
        std::cerr << "level: the seeds would run past the largest seed\n";
        return kExitRefused;
    }
    std::map<int, std::string> templates;
    std::vector<BandResult> bands;
    // The counter is 64 bits wide because adding the band width can step past the largest int
    // before the loop ends.
    for (std::int64_t bandLow = low; bandLow <= high; bandLow += o.band) {
        BandResult b;
        b.low = static_cast<int>(bandLow);
        // The last band is cut at the end of the range.
        b.high = static_cast<int>(std::min<std::int64_t>(high, bandLow + o.band - 1));
        const auto width = static_cast<std::uint64_t>(b.high - b.low + 1);
        for (std::uint64_t i = 0; i < count; ++i) {
            // The band is added to `bands` only after this loop, so bands.size() is the index of
            // the current one. With 20 seeds a band, i = 3 in the third band gives first + 2 x 20
            // + 3 = first + 43.
            const std::uint64_t seed = first + bands.size() * count + i;
            // In a band of 5 levels, i = 7 plays the third one (low + 2). When there are fewer
            // seeds than levels in the band, its last levels are not played.
            const int level = b.low + static_cast<int>(i % width);
            // Each level comes up again every `width` seeds, so its template path is looked up
            // once and kept.
            auto known = templates.find(level);
            if (known == templates.end())
                known = templates.emplace(level, TemplateForLevelNumber(level)).first;
            const std::string& path = known->second;
            const LevelPlanResult read = GenerateLevelPlan(seed, path, tuning, level);
            if (!read.plan) {
                std::cerr << "level: level " << level << " (" << path << "), seed " << seed << ": "
                          << read.error << '\n';
                return kExitRefused;
            }
            const LevelVerdict verdict = JudgeLevel(*read.plan, rules);
            const Winnability& w = verdict.best;
            ++b.checked;
            if (verdict.PlaysItself()) ++b.playsItself;
            if (!w.winnable) {
                b.lost.push_back(eng::Format("level {0} seed {1}", level, seed));
                continue;
            }
            ++b.winnable;
            b.finals.push_back(w.finalSegments);
            // A best run that pays nothing has no margin and is counted separately, so it does not
            // pull the median.
            if (w.tightestMargin)
                b.margins.push_back(*w.tightestMargin);
            else
                ++b.payingNothing;
        }
        bands.push_back(std::move(b));
    }

    std::ostream& out = std::cout;
    out << "generated levels " << low << " to " << high << ", " << count << " seeds a band of " << o.band
        << " level" << (o.band == 1 ? "" : "s") << " (seeds " << first << " to " << first + seeds - 1
        << ")\n";
    PrintSettings(o, out);
    out << "steering: " << rules.SteeringSummary() << '\n';
    out << "tightest margin: the best run's spare segments at its hardest contact (winnable levels that pay "
           "something)\n\n";
    out << std::left << std::setw(10) << "levels" << std::right << std::setw(10) << "winnable"
        << std::setw(10) << "no input" << std::setw(10) << "margin" << std::setw(10) << "at end"
        << std::setw(14) << "pay nothing" << '\n';
    bool allWinnable = true;
    // The first two shares are taken of the checked levels, the last one of the winnable levels
    // only; the medians leave the lost levels out.
    for (const BandResult& b : bands) {
        const std::string name =
            b.low == b.high ? std::to_string(b.low) : eng::Format("{0}-{1}", b.low, b.high);
        out << std::left << std::setw(10) << name << std::right << std::setw(10)
            << Share(b.winnable, b.checked) << std::setw(10) << Share(b.playsItself, b.checked)
            << std::setw(10) << MedianText(b.margins) << std::setw(10) << MedianText(b.finals)
            << std::setw(14) << Share(b.payingNothing, b.winnable) << '\n';
        allWinnable = allWinnable && b.lost.empty();
    }
    out << "\n(winnable and no input: share of the checked levels won by the best run and with no input; "
           "margin and at end: medians of the best run over the winnable levels)\n";
    for (const BandResult& b : bands) {
        if (b.lost.empty()) continue;
        out << "not winnable in " << b.low << "-" << b.high << ":";
        // Ten lost levels at most are named for each band; the line below gives the number of the
        // others.
        for (std::size_t i = 0; i < b.lost.size() && i < 10; ++i)
            out << (i ? ", " : " ") << b.lost[i];
        if (b.lost.size() > 10) out << " and " << b.lost.size() - 10 << " more";
        out << '\n';
    }
    return allWinnable ? kExitDone : kExitRefused;
}

// --- preview --------------------------------------------------------------

int Preview(const LevelOptions& o) {
    // Both branches below fill these three, and the drawing after them no longer depends on where
    // the level came from, except for the template whose boxes are measured.
    std::optional<LevelPlan> plan;
    std::shared_ptr<GameParameter> tuning;
    PreviewCaption caption;
    if (o.generated) {
        const std::string path = GeneratedTemplate(o);
        if (!(tuning = Tuning(o, path))) return kExitRefused;
        const std::uint64_t seed = SeedOf(o);
        LevelPlanResult read = GenerateLevelPlan(seed, path, tuning, o.levelNumber);
        if (!read.plan) {
            std::cerr << "level: " << path << ": " << read.error << '\n';
            return kExitRefused;
        }
        plan = std::move(read.plan);
        // The title carries the seed, so the picture itself tells how to generate its level again.
        caption.title = eng::Format("Level {0} ({1}), seed {2}", o.levelNumber, path, seed);
    } else {
        std::string why;
        const std::optional<std::string> text =
            eng::Resources::ReadAbsoluteFile(o.textFile, eng::InputFileKind::LevelText, why);
        if (!text) {
            std::cerr << "level: cannot read the level text " << why << '\n';
            return kExitRefused;
        }
        if (!(tuning = Tuning(o, o.baseTemplate))) return kExitRefused;
        LevelTextCheck check = CheckLevelText(*text, tuning->BlockSize, tuning->HorizontalBlockCount);
        if (!check.plan) {
            // Findings are listed only when they leave no plan to draw; otherwise the caption just
            // gets the number of warnings.
            PrintFindings(check, o.textFile, std::cerr);
            return kExitRefused;
        }
        plan = std::move(check.plan);
        caption.title = std::filesystem::path(o.textFile).filename().string();
        caption.warnings = check.CountOf(FindingSeverity::Warning);
    }
    // Only the best run is needed for the picture, so the run with no input is not judged. A level
    // that cannot be won is still drawn, and the exit status does not depend on the verdict.
    const Winnability result =
        AnalyseWinnability(*plan, RulesFor(o, *tuning, o.generated ? GeneratedTemplate(o) : o.baseTemplate));
    std::string error;
    const std::optional<eng::raster::Raster> picture = DrawLevelPreview(*plan, result, caption, error);
    if (!picture) {
        std::cerr << "level: " << error << '\n';
        // A picture that cannot be drawn or saved has its own status, apart from input that was
        // refused.
        return kExitFileFailed;
    }
    if (!picture->SavePng(o.outputFile, &error)) {
        std::cerr << "level: " << error << '\n';
        return kExitFileFailed;
    }
    std::cout << "wrote " << o.outputFile << " (" << picture->Width() << " x " << picture->Height() << ")\n";
    return kExitDone;
}

} // namespace

int RunLevelCommand(int argc, char** argv, const PlayLevel& play) {
    CommandArgs args(argc, argv, 1);
    // The action is read here ahead of ParseOptions, because the right usage text is needed both
    // for help and for arguments that fail to parse. For an unknown or absent action `usage` is
    // null and both texts are printed.
    const std::string action = argc > 1 ? argv[1] : "";
    const char* usage = action == "check" ? kCheckUsage : action == "preview" ? kPreviewUsage : nullptr;
    if (args.WantsHelp()) {
        if (usage)
            std::cout << usage;
        else
            std::cout << kCheckUsage << kPreviewUsage;
        std::cout << kExitStatusHelp;
        return kExitDone;
    }
    const std::optional<LevelOptions> options = ParseOptions(args);
    if (!options) {
        std::cerr << "level: " << args.Error() << '\n';
        if (usage)
            std::cerr << usage;
        else
            std::cerr << kCheckUsage << kPreviewUsage;
        return kExitRefused;
    }
    // Checked before the engine is built, so a command without a game to play stops before it
    // generates or judges a level.
    if (options->verify && !play) {
        std::cerr << "level: --verify needs the game, which this build of the command cannot start\n";
        return kExitRefused;
    }
    // The root has to be set before the engine starts and templates are loaded, so that the whole
    // run reads from the given directory.
    if (!options->assetsDir.empty()) eng::Resources::SetRoot(options->assetsDir);
    if (!GameTypesRegistered("level")) return kExitRefused;
    if (eng::Engine::Exists()) {
        eng::Log::Error("level: runs its own engine; call it with no engine running");
        return kExitRefused;
    }
    // Lives until the function returns, so the level built by any of the calls below is created
    // and destroyed while the engine exists.
    eng::Engine engine;
    if (options->action == "preview") return Preview(*options);
    if (!options->generated) return CheckText(*options, play);
    // --levels is tested before --count, because it also needs a count: in the other order a
    // request for the curve would run as a plain count of one level number.
    if (options->levels) return CheckGeneratedCurve(*options);
    return options->count ? CheckGeneratedCount(*options, play) : CheckGenerated(*options, play);
}

} // namespace Game
