// Every file of the assets folder, in turn missing, empty, cut short,
// replaced by another kind of file and (JSON) reshaped or given a field of
// the wrong type: the game refuses at start with a message naming the file,
// or logs a clear error naming it (first, and few after it) and plays on, or
// plays on untouched where the file does not matter to play.

#include "AssetFaults.h"
#include "GameRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace reliability {
namespace {

using ::testing::HasSubstr;

// How a run reaches a file. The events level is a short level text played
// in one lane: six foods, a bystander beside the lane, a step climbed and a
// step too high, so eating, the bone sounds, the crash and its thrown
// pieces all happen by frame 160; `--level-text` builds it at start. The
// shipped level is level 0 (or the level file's own number), built by the
// game's level flow in its first frame. The files of the engine samples
// (Samples/) are not the game's: the sample's scene is opened with --scene.
enum class Scenario { EventsLevel, ShippedLevel, SampleScene };

// What the level text is built from, at start.
const std::set<std::string> kBuildsTheLevelText = {
    "GameParameter.json",   "Prefabs/Level.json", "Prefabs/Road.json",   "Prefabs/Step.json",
    "Prefabs/Checker.json", "Prefabs/Food.json",  "Prefabs/Person.json",
};
// What every level of the level flow is built from.
const std::set<std::string> kBuildsEveryLevel = {
    "GameParameter.json",   "Prefabs/Road.json", "Prefabs/Step.json",
    "Prefabs/Checker.json", "Prefabs/Food.json", "Prefabs/Person.json",
};
// What the game scene is built from, at start.
const std::set<std::string> kBuildsTheScene = {
    "Scenes/Game.json",
    "Prefabs/GameUI.json",
    "Prefabs/CursorOverlay.json",
};
// Files the game does not read in these runs: the camera rig is built from
// the scene, the level text is the source the shipped Level0 was authored
// from, the end screens' jingles play after the runs here have ended, and
// the font atlas is read when a text is first drawn, which these runs
// without pictures never do, and a bystander's ragdoll and hit effect when
// one is first hit, which the events level's lane never does (a broken
// ragdoll or effect file then logs an error naming it and the hit only
// hides the body, or shows no effect).
const std::set<std::string> kNotUsedInPlay = {
    "Fonts/Default.fontatlas",    "Prefabs/PersonRagdoll.json", "Prefabs/PersonHitFx.json",
    "Prefabs/CameraRig.json",     "Levels/Texts/Level0.txt",    "Sounds/Se/level_complete.wav",
    "Sounds/Se/level_failed.wav",
};
// The cursor overlay is a development aid: without its settings it stays
// off, and its centre marker is drawn without a picture.
const std::set<std::string> kOptionalWhenMissing = {
    "CursorSetting.json",
    "CenterCircle.png",
};

bool IsLevelFile(const std::string& file) {
    return file.rfind("Levels/Level", 0) == 0;
}

bool IsSampleFile(const std::string& file) {
    return file.rfind("Samples/", 0) == 0;
}

// The shipped levels Level2 and above are instances of the same empty base
// (Level1); the first of them stands for the rest.
bool IsRepresentative(const std::string& file) {
    return !IsLevelFile(file) || file == "Levels/Level0.json" || file == "Levels/Level1.json" ||
           file == "Levels/Level2.json";
}

struct FaultCase {
    std::string file;
    AssetFault fault = AssetFault::Missing;
    Scenario scenario = Scenario::EventsLevel;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.file << " " << FaultName(c.fault)
         << (c.scenario == Scenario::ShippedLevel ? " (shipped level)" : "")
         << (c.scenario == Scenario::SampleScene ? " (sample scene)" : "");
}

std::vector<std::string> ArgsFor(const FaultCase& c) {
    if (c.scenario == Scenario::SampleScene) return {"--scene", "Samples/SkinnedQuad", "--frames", "5"};
    if (c.scenario == Scenario::EventsLevel)
        return {"--frames", "200", "--level-text", kEventsLevel, "--input", kLane2Input, "--seed", "1"};
    const std::string number = IsLevelFile(c.file) ? c.file.substr(12, c.file.size() - 12 - 5) : "0";
    return {"--frames", "60", "--level", number, "--seed", "1"};
}

// What a broken file must lead to.
enum class Outcome {
    // One clear error naming the file (and at most a few other messages
    // that follow from it), and the game plays on.
    ErrorAndPlayOn,
    // Nothing the game plays with changed: no error.
    PlayOnSilently,
    // Nothing can be played without it: the runner refuses at start with a
    // message naming the file.
    RefuseAtStart,
    // The level or the character cannot be built: the same clear error, and
    // no level is played while the run goes on showing nothing. Refusing at
    // start would be better; until the game checks these files before it
    // starts, this is what it does.
    ErrorAndNoLevel,
    // A sample scene: the same clear error, and the scene runs on without
    // what the file held.
    ErrorAndSampleRunsOn,
};

Outcome ExpectedOutcome(const FaultCase& c) {
    if (c.scenario == Scenario::SampleScene)
        return c.file == "Samples/SkinnedQuad.json" ? Outcome::RefuseAtStart : Outcome::ErrorAndSampleRunsOn;
    if (kNotUsedInPlay.count(c.file)) return Outcome::PlayOnSilently;
    if (c.fault == AssetFault::Missing && kOptionalWhenMissing.count(c.file)) return Outcome::PlayOnSilently;
    // A WAV cut short still decodes, as far as its whole frames go, and an
    // Ogg file as far as its whole pages go.
    if (c.fault == AssetFault::Truncated && (c.file.ends_with(".wav") || c.file.ends_with(".ogg")))
        return Outcome::PlayOnSilently;
    if (kBuildsTheScene.count(c.file)) return Outcome::RefuseAtStart;
    if (c.scenario == Scenario::EventsLevel && kBuildsTheLevelText.count(c.file))
        return Outcome::RefuseAtStart;
    if (c.scenario == Scenario::ShippedLevel) return Outcome::ErrorAndNoLevel;
    if (c.file == "Prefabs/Player.json") return Outcome::ErrorAndNoLevel;
    return Outcome::ErrorAndPlayOn;
}

// Different messages one broken file may cause: the loader's error naming
// the file, the "not found" of what asked for it, and what could not be
// built without it (a service not started, a picture not set). The same
// message may repeat, once for each object that uses the file.
constexpr std::size_t kMaxDistinctErrors = 4;

std::vector<FaultCase> AllCases() {
    std::vector<FaultCase> cases;
    for (const std::string& file : ShippedAssetFiles()) {
        if (!IsRepresentative(file)) continue;
        for (AssetFault fault : FaultsFor(file)) {
            if (IsSampleFile(file)) {
                cases.push_back({file, fault, Scenario::SampleScene});
                continue;
            }
            if (!IsLevelFile(file)) cases.push_back({file, fault, Scenario::EventsLevel});
            if (IsLevelFile(file) || kBuildsEveryLevel.count(file))
                cases.push_back({file, fault, Scenario::ShippedLevel});
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    std::string name;
    for (char c : info.param.file)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    name += std::string("_") + FaultName(info.param.fault);
    if (info.param.scenario == Scenario::ShippedLevel && !IsLevelFile(info.param.file))
        name += "_ShippedLevel";
    return name;
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::ErrorAndPlayOn:
        return "error, plays on";
    case Outcome::PlayOnSilently:
        return "plays on, nothing to report";
    case Outcome::RefuseAtStart:
        return "refused at start";
    case Outcome::ErrorAndNoLevel:
        return "error, no level";
    case Outcome::ErrorAndSampleRunsOn:
        return "error, sample runs on";
    }
    return "?";
}

// With RELIABILITY_REPORT=FILE set, each case adds one line to FILE: the
// fault, what the game did, its error count and first message (for the notes).
void AppendToReport(const FaultCase& c, const std::string& done, Outcome expected, const GameRun& run) {
    const char* path = std::getenv("RELIABILITY_REPORT");
    if (path == nullptr) return;
    const std::vector<std::string> errors = run.Errors();
    std::string first = errors.empty() ? std::string() : errors.front();
    if (const std::size_t at = run.stderrText.rfind("runner: ");
        run.exitStatus != 0 && at != std::string::npos)
        first = run.stderrText.substr(at);
    std::ofstream(path, std::ios::app)
        << c.file << (c.scenario == Scenario::ShippedLevel ? " (shipped level)" : "") << "\t" << done << "\t"
        << OutcomeName(expected) << "\t exit " << run.exitStatus << ", " << errors.size() << " errors ("
        << std::set<std::string>(errors.begin(), errors.end()).size() << " distinct)\t"
        << first.substr(0, first.find('\n')) << "\n";
}

class AssetFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AssetFaultTest, EndsAsExpectedAndNamesTheFile) {
    const FaultCase& c = GetParam();
    AssetCopy copy;
    const std::string done = copy.Apply(c.file, c.fault);
    const GameRun run = RunGame(copy.Root(), ArgsFor(c));
    const std::string resource = ResourcePathOf(c.file);
    const std::vector<std::string> errors = run.Errors();
    SCOPED_TRACE(c.file + " " + done + ": " + run.Describe());

    const Outcome expected = ExpectedOutcome(c);
    AppendToReport(c, done, expected, run);
    if (expected == Outcome::RefuseAtStart) {
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_THAT(run.stderrText, HasSubstr("runner: "));
        EXPECT_THAT(run.stderrText, HasSubstr(resource));
        return;
    }
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_FALSE(run.Summary().is_null());
    EXPECT_EQ(run.Summary().value("errors", -1), static_cast<int>(errors.size()));
    if (expected == Outcome::ErrorAndSampleRunsOn) {
        ASSERT_FALSE(errors.empty()) << "a broken file the sample reads went unreported";
        EXPECT_THAT(errors.front(), HasSubstr(resource));
        EXPECT_EQ(run.Summary().value("frames", -1), 5);
        return;
    }
    if (expected == Outcome::PlayOnSilently) {
        EXPECT_TRUE(errors.empty());
        EXPECT_GE(run.Count("game_started"), 1);
        return;
    }
    ASSERT_FALSE(errors.empty()) << "a broken file the game reads went unreported";
    EXPECT_THAT(errors.front(), HasSubstr(resource));
    EXPECT_LE(std::set<std::string>(errors.begin(), errors.end()).size(), kMaxDistinctErrors);
    if (expected == Outcome::ErrorAndNoLevel) {
        EXPECT_EQ(run.Count("game_started"), 0);
    } else {
        EXPECT_GE(run.Count("level_loaded"), 1);
        EXPECT_GE(run.Count("game_started"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShippedAsset, AssetFaultTest, ::testing::ValuesIn(AllCases()), CaseName);

// The intact assets are the baseline every case above is measured against:
// no error at all, the short level reaches the events it is made for, and
// the shipped level starts.
TEST(AssetBaseline, IntactAssetsPlayBothScenariosWithoutErrors) {
    AssetCopy copy;
    const GameRun events = RunGame(copy.Root(), ArgsFor({"Prefabs/Player.json"}));
    SCOPED_TRACE(events.Describe());
    EXPECT_EQ(events.exitStatus, 0);
    EXPECT_TRUE(events.Errors().empty());
    EXPECT_EQ(events.Count("food_eaten"), 6);
    EXPECT_EQ(events.Count("step_climbed"), 1);
    EXPECT_EQ(events.Count("crashed"), 1);

    const GameRun shipped =
        RunGame(copy.Root(), ArgsFor({"Levels/Level0.json", AssetFault::Missing, Scenario::ShippedLevel}));
    SCOPED_TRACE(shipped.Describe());
    EXPECT_EQ(shipped.exitStatus, 0);
    EXPECT_TRUE(shipped.Errors().empty());
    EXPECT_EQ(shipped.Count("level_loaded"), 1);
    EXPECT_EQ(shipped.Count("game_started"), 1);
}

} // namespace
} // namespace reliability
