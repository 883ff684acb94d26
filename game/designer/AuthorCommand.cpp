/*
 * Turns a level text into a saved level template, a dump on stdout or both, or generates a random
 * level and dumps it. The command line is parsed into AuthorOptions, which then picks AuthorText
 * or AuthorGenerated; both run inside the engine that RunAuthorCommand creates. A text passes
 * through CheckFirst before anything is built, and the verdict from there becomes the exit status
 * unless a later step fails. Nothing is written for a refused text.
 */
#include "game/designer/AuthorCommand.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/OutputFile.h"
#include "engine/core/Random.h"
#include "engine/core/ReadableJson.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "game/designer/CommandArgs.h"
#include "game/designer/CommandExit.h"
#include "game/designer/DesignerLevels.h"
#include "game/designer/LevelReport.h"
#include "game/designer/LevelTextCheck.h"
#include "game/designer/PlayerRules.h"
#include "game/designer/Winnability.h"
#include "game/level/Level.h"
#include "game/level/LevelAuthoring.h"

#include <filesystem>
#include <iostream>

namespace Game {
namespace {

constexpr const char* kAuthorUsage =
    "usage: runner author LEVEL.txt -o assets/Levels/LevelN.json [--dump] [--force]\n"
    "       runner author --dump LEVEL.txt\n"
    "       runner author --generate [--seed S] [--template Levels/LevelK] --dump\n"
    "Checks the level text first (as runner level check does) and prints the findings;\n"
    "a text that cannot be won is refused unless --force.\n"
    "options: --base PATH (empty level template, default Prefabs/Level), --assets DIR;\n"
    "         --opt=value works as --opt value\n";

struct AuthorOptions {
    std::string textFile;
    std::string outputFile;
    std::string baseTemplate = "Prefabs/Level";
    std::string generateTemplate;
    std::string assetsDir;
    // Empty means no --seed was given, so a seed of 0 still counts as one.
    std::optional<std::uint64_t> seed;
    bool dump = false;
    bool generate = false;
    bool force = false;
};

// Returns nullopt on the first bad argument or combination; the message stays in args, where
// RunAuthorCommand reads it with Error().
std::optional<AuthorOptions> ParseAuthorOptions(CommandArgs& args) {
    AuthorOptions o;
    while (!args.Done()) {
        const std::string arg = args.Take();
        bool ok = true;
        if (arg == "--dump")
            o.dump = true;
        else if (arg == "--generate")
            o.generate = true;
        else if (arg == "--force")
            o.force = true;
        else if (arg == "-o" || arg == "--output")
            ok = args.Value(arg, o.outputFile);
        else if (arg == "--seed")
            ok = args.Seed(arg, o.seed);
        else if (arg == "--template")
            ok = args.Value(arg, o.generateTemplate);
        else if (arg == "--base")
            ok = args.Value(arg, o.baseTemplate);
        else if (arg == "--assets")
            ok = args.Value(arg, o.assetsDir);
        else if (!arg.empty() && arg[0] == '-')
            ok = args.Fail("unknown option " + arg);
        else if (o.textFile.empty())
            o.textFile = arg;
        else
            ok = args.Fail("more than one level text given");
        if (!ok) return std::nullopt;
    }
    std::string error;
    // The combinations are tested in order and only the first mismatch is reported: --generate
    // with a text but without --dump complains about the text. Outside --generate, --dump alone is
    // enough, so a missing output file is an error only without it.
    if (o.generate) {
        if (!o.textFile.empty())
            error = "--generate takes no level text";
        else if (!o.dump)
            error = "--generate needs --dump";
        else if (!o.outputFile.empty())
            error = "--generate does not write a template";
    } else if (o.textFile.empty()) {
        error = "no level text given";
    } else if (o.outputFile.empty() && !o.dump) {
        error = "say where to write the template (-o FILE.json) or ask for --dump";
    } else if (!o.outputFile.empty()) {
        error = eng::ExtensionMismatch(o.outputFile, ".json", "a level template in JSON");
    }
    if (!error.empty()) {
        (void)args.Fail(error);
        return std::nullopt;
    }
    return o;
}

// The checker's verdict on the text, printed to `report`: refused, done or done with warnings.
CommandExit CheckFirst(const AuthorOptions& o, const std::string& text, std::ostream& report) {
    std::string error;
    // Block size and lane count come from the base template's own tuning, the same template the
    // level is later built on, so the text is checked against matching dimensions.
    const std::shared_ptr<GameParameter> tuning = ParametersOfTemplate(o.baseTemplate, error);
    if (!tuning) {
        eng::Log::Error("author: " + error);
        return kExitRefused;
    }
    const LevelTextCheck check = CheckLevelText(text, tuning->BlockSize, tuning->HorizontalBlockCount);
    PrintFindings(check, o.textFile, report);
    // Without a plan there is nothing to judge, so --force does not help here.
    if (!check.plan) return kExitRefused;
    const PlayerRules rules = PlayerRulesOfTemplate(*tuning, o.baseTemplate, std::nullopt, error);
    // A failed measurement is only reported; the level is still judged with the rules that remain.
    if (!rules.contact) report << "author: the contact boxes could not be measured: " << error << '\n';
    const Winnability result = JudgeLevel(*check.plan, rules).best;
    if (!result.winnable) {
        PrintWinnability(*check.plan, result, report);
        // --force lifts this one refusal; the text then goes on with the warnings status.
        if (!o.force) {
            report << "author: " << o.textFile
                   << " cannot be won; nothing written (--force writes it anyway)\n";
            return kExitRefused;
        }
        report << "author: " << o.textFile << " cannot be won; written all the same (--force)\n";
        return kExitWarnings;
    }
    // Warnings do not block a winnable text; they only change the exit status.
    return check.CountOf(FindingSeverity::Warning) > 0 ? kExitWarnings : kExitDone;
}

int AuthorText(const AuthorOptions& o) {
    std::string error;
    const std::optional<std::string> text =
        eng::Resources::ReadAbsoluteFile(o.textFile, eng::InputFileKind::LevelText, error);
    if (!text) {
        eng::Log::Error("author: cannot read the level text " + error);
        return kExitRefused;
    }
    // The dump owns stdout; then the findings go to stderr.
    std::ostream& report = o.dump ? std::cerr : std::cout;
    const CommandExit verdict = CheckFirst(o, *text, report);
    if (verdict == kExitRefused) return kExitRefused;

    Level* level = BuildLevelFromText(*text, o.textFile, nullptr, o.baseTemplate);
    if (!level) return kExitRefused;
    if (!o.outputFile.empty()) {
        // The template is named after the output file: assets/Levels/Level7.json gives Level7.
        const std::string name = std::filesystem::path(o.outputFile).stem().string();
        const eng::Json saved = AuthoredTemplate(*level, name, o.textFile);
        if (!eng::WriteFileSafely(o.outputFile, eng::ReadableJson(saved) + "\n", error)) {
            eng::Log::Error("author: " + error);
            return kExitFileFailed;
        }
        eng::Log::Info("author: wrote " + o.outputFile);
    }
    // Comes after the write, so a failed write ends the command without a dump.
    if (o.dump) DumpLevel(*level, std::cout);
    // Not a plain kExitDone: a text with warnings, or a forced one, still reports kExitWarnings
    // after a successful write.
    return verdict;
}

int AuthorGenerated(const AuthorOptions& o) {
    // Seeding comes before the template is instantiated and the level generated, so that no draw
    // made there from eng::Random precedes the seed.
    if (o.seed)
        eng::Random::Seed(*o.seed);
    else
        eng::Random::SeedFromEntropy();
    const std::string path = o.generateTemplate.empty() ? TemplateForLevelNumber(1) : o.generateTemplate;
    Level* level = nullptr;
    try {
        level = eng::InstantiateAs<Level>(eng::TemplateRef(path));
        // Thrown rather than returned, so that a template without a Level is logged by the same
        // handler as a failed instantiation.
        if (!level) throw eng::EngineError("the template \"" + path + "\" has no Game::Level");
        if (!level->GenerateLevel()) return kExitRefused;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("author: ") + e.what());
        return kExitRefused;
    }
    DumpLevel(*level, std::cout);
    return kExitDone;
}

} // namespace

int RunAuthorCommand(int argc, char** argv) {
    CommandArgs args(argc, argv, 1);
    // Help is answered before parsing, so it works beside arguments that would be refused.
    if (args.WantsHelp()) {
        std::cout << kAuthorUsage << kExitStatusHelp;
        return kExitDone;
    }
    const std::optional<AuthorOptions> options = ParseAuthorOptions(args);
    if (!options) {
        std::cerr << "author: " << args.Error() << "\n" << kAuthorUsage << kExitStatusHelp;
        return kExitRefused;
    }
    // Both branches below load templates, so the root has to be in place first.
    if (!options->assetsDir.empty()) eng::Resources::SetRoot(options->assetsDir);
    if (!GameTypesRegistered("author")) return kExitRefused;
    if (eng::Engine::Exists()) {
        eng::Log::Error("author: runs its own engine; call it with no engine running");
        return kExitRefused;
    }
    // A local that outlives the chosen branch: the level built there is still read for saving and
    // dumping, and the engine goes only after the exit status is known.
    eng::Engine engine;
    return options->generate ? AuthorGenerated(*options) : AuthorText(*options);
}

} // namespace Game
