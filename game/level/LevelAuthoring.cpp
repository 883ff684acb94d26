#include "game/level/LevelAuthoring.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/OutputFile.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/Level.h"
#include "game/level/LevelTemplates.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

namespace Game {
namespace {

constexpr const char* kUsage =
    "usage: runner author LEVEL.txt -o assets/Levels/LevelN.json [--dump]\n"
    "       runner author --dump LEVEL.txt\n"
    "       runner author --generate [--seed S] [--template Levels/LevelK] --dump\n"
    "options: --base PATH (empty level template, default Prefabs/Level), --assets DIR\n";

struct AuthorOptions {
    std::string textFile;
    std::string outputFile;
    std::string baseTemplate = "Prefabs/Level";
    std::string generateTemplate;
    std::string assetsDir;
    std::optional<std::uint64_t> seed;
    bool dump = false;
    bool generate = false;
};

// Parses the arguments; on a usage error returns nothing and sets `error`.
std::optional<AuthorOptions> ParseOptions(int argc, char** argv, std::string& error) {
    AuthorOptions options;
    auto value = [&](int& i, const std::string& name) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::optional<std::string> v;
        if (arg == "--dump") {
            options.dump = true;
        } else if (arg == "--generate") {
            options.generate = true;
        } else if (arg == "-o" || arg == "--output") {
            if (!(v = value(i, arg))) return std::nullopt;
            options.outputFile = *v;
        } else if (arg == "--seed") {
            if (!(v = value(i, arg))) return std::nullopt;
            std::uint64_t seed = 0;
            const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
            if (ec != std::errc() || end != v->data() + v->size()) {
                error = "--seed needs a non-negative whole number, not \"" + *v + "\"";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (arg == "--template") {
            if (!(v = value(i, arg))) return std::nullopt;
            options.generateTemplate = *v;
        } else if (arg == "--base") {
            if (!(v = value(i, arg))) return std::nullopt;
            options.baseTemplate = *v;
        } else if (arg == "--assets") {
            if (!(v = value(i, arg))) return std::nullopt;
            options.assetsDir = *v;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return std::nullopt;
        } else if (options.textFile.empty()) {
            options.textFile = arg;
        } else {
            error = "more than one level text given";
            return std::nullopt;
        }
    }
    if (options.generate) {
        if (!options.textFile.empty())
            error = "--generate takes no level text";
        else if (!options.dump)
            error = "--generate needs --dump";
        else if (!options.outputFile.empty())
            error = "--generate does not write a template";
    } else if (options.textFile.empty()) {
        error = "no level text given";
    } else if (options.outputFile.empty() && !options.dump) {
        error = "say where to write the template (-o FILE) or ask for --dump";
    }
    if (!error.empty()) return std::nullopt;
    return options;
}

// The resource path of a file inside the assets folder, or "" when it is outside.
std::string ResourcePathOf(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path full = fs::weakly_canonical(fs::absolute(file, ec), ec);
    const fs::path root = fs::weakly_canonical(fs::absolute(eng::Resources::Root(), ec), ec);
    const fs::path relative = full.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return "";
    return relative.parent_path().empty() ? relative.stem().string()
                                          : (relative.parent_path() / relative.stem()).generic_string();
}

std::string Number(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0f);
    return std::string(buffer, result.ptr);
}

// JSON for files people read and diff: objects one key a line, arrays of
// plain values on one line, numbers that came from floats in their shortest form.
void WriteJson(const eng::Json& j, std::ostream& out, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const auto f = static_cast<float>(d);
        if (std::isfinite(d) && static_cast<double>(f) == d) {
            out << Number(f);
            return;
        }
    }
    if (j.is_object() && !j.empty()) {
        out << "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out << inner << eng::Json(it.key()).dump() << ": ";
            WriteJson(it.value(), out, depth + 1);
            out << (i + 1 < j.size() ? ",\n" : "\n");
        }
        out << indent << "}";
        return;
    }
    if (j.is_array() && !j.empty()) {
        const bool flat =
            std::none_of(j.begin(), j.end(), [](const eng::Json& e) { return e.is_structured(); });
        out << (flat ? "[" : "[\n");
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!flat) out << inner;
            WriteJson(j[i], out, depth + 1);
            if (i + 1 < j.size()) out << (flat ? ", " : ",\n");
        }
        out << (flat ? "]" : "\n" + indent + "]");
        return;
    }
    out << j.dump();
}

const char* KindOf(const Level& level, const eng::SceneObject& object) {
    const std::string& source = object.SourceTemplate();
    if (source == level.roadTemplate.Path()) return "road";
    if (source == level.blockTemplate.Path()) return "step";
    if (source == level.checkerTemplate.Path()) return "finish";
    if (source == level.personTemplate.Path()) return "person";
    if (source == level.foodTemplate.Path()) return "food";
    return "other";
}

bool TypesRegistered() {
    if (eng::TypeRegistry::FindComponent("Game::Level") &&
        eng::TypeRegistry::FindDataAsset("Game::GameParameter"))
        return true;
    eng::Log::Error("author: the game's types are not registered (Game::Level, Game::GameParameter)");
    return false;
}

int AuthorText(const AuthorOptions& options) {
    std::string error;
    const std::optional<std::string> text =
        eng::Resources::ReadAbsoluteFile(options.textFile, eng::InputFileKind::LevelText, error);
    if (!text) {
        eng::Log::Error("author: cannot read the level text " + error);
        return 1;
    }
    Level* level = BuildLevelFromText(*text, options.textFile, nullptr, options.baseTemplate);
    if (!level) return 1;
    if (!options.outputFile.empty()) {
        namespace fs = std::filesystem;
        level->Object().SetName(fs::path(options.outputFile).stem().string());
        const std::string resourcePath = ResourcePathOf(options.textFile);
        if (!resourcePath.empty()) level->textAsset = eng::Resources::Load<eng::TextAsset>(resourcePath);
        // Saved as the editor would: the level switches itself off when instantiated.
        level->SetEnabled(true);
        std::ostringstream out;
        WriteJson(eng::SaveTemplate(level->Object()), out, 0);
        out << "\n";
        if (!eng::WriteFileSafely(options.outputFile, out.str(), error)) {
            eng::Log::Error("author: " + error);
            return 1;
        }
        eng::Log::Info("author: wrote " + options.outputFile);
    }
    if (options.dump) DumpLevel(*level, std::cout);
    return 0;
}

int AuthorGenerated(const AuthorOptions& options) {
    if (options.seed)
        eng::Random::Seed(*options.seed);
    else
        eng::Random::SeedFromEntropy();
    const std::string path =
        options.generateTemplate.empty() ? TemplateForLevelNumber(1) : options.generateTemplate;
    Level* level = nullptr;
    try {
        level = eng::InstantiateAs<Level>(eng::TemplateRef(path));
        if (!level) throw eng::EngineError("the template \"" + path + "\" has no Game::Level");
        if (!level->GenerateLevel()) return 1;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("author: ") + e.what());
        return 1;
    }
    DumpLevel(*level, std::cout);
    return 0;
}

} // namespace

std::string TemplateForLevelNumber(int number) {
    int count = 1;
    if (auto scene = eng::Resources::Load<eng::Template>("Scenes/Game")) {
        std::vector<const eng::Json*> stack;
        if (scene->root.contains("objects")) stack.push_back(&scene->root["objects"]);
        while (!stack.empty()) {
            const eng::Json& j = *stack.back();
            stack.pop_back();
            if (j.is_object() && j.value("type", "") == "Game::GameManager" &&
                j.contains("totalLevelCount") && j["totalLevelCount"].is_number_integer())
                count = j["totalLevelCount"].get<int>();
            if (j.is_object() || j.is_array())
                for (const auto& child : j)
                    stack.push_back(&child);
        }
    }
    if (count < 1) count = 1;
    // The game's own choice, made on a throwaway instance; a template that
    // cannot be built is named as the modulo rule has it, for the caller to report.
    try {
        const LevelTemplateInstance chosen = InstantiateLevelTemplate(number, count, nullptr);
        eng::Engine::DestroyImmediate(chosen.root);
        return chosen.path;
    } catch (const std::exception&) {
        return LevelTemplatePath(number % count);
    }
}

Level* BuildLevelFromText(std::string_view text, const std::string& fileName, eng::Transform* parent,
                          const std::string& baseTemplate) {
    eng::SceneObject* root = nullptr;
    try {
        root = eng::Instantiate(baseTemplate, parent);
        Level* level = root->GetComponent<Level>();
        if (!level) throw eng::EngineError("the template \"" + baseTemplate + "\" has no Game::Level");
        if (!level->gameParameter)
            throw eng::EngineError("the template \"" + baseTemplate + "\" has no gameParameter");
        if (!level->roadRoot) throw eng::EngineError("the template \"" + baseTemplate + "\" has no roadRoot");
        const GameParameter& p = *level->gameParameter;
        level->roadRoot->GetTransform().SetLocalScale(
            eng::Vec3(static_cast<float>(p.HorizontalBlockCount) * p.BlockSize, p.BlockSize, p.BlockSize));
        if (!level->LoadLevelText(text, fileName)) {
            eng::Engine::DestroyImmediate(root);
            return nullptr;
        }
        return level;
    } catch (const std::exception& e) {
        eng::Log::Error(fileName + ": " + e.what());
        if (root) eng::Engine::DestroyImmediate(root);
        return nullptr;
    }
}

void DumpLevel(const Level& level, std::ostream& out) {
    for (const eng::Ref<eng::SceneObject>* rootRef : {&level.roadRoot, &level.objectRoot}) {
        const eng::SceneObject* root = rootRef->Get();
        if (!root) continue;
        for (const eng::Transform* child : root->GetTransform().Children()) {
            const eng::Vec3 p = child->LocalPosition();
            const eng::Vec3 s = child->LocalScale();
            out << KindOf(level, child->Object()) << " position " << Number(p.x) << ' ' << Number(p.y) << ' '
                << Number(p.z) << " scale " << Number(s.x) << ' ' << Number(s.y) << ' ' << Number(s.z)
                << '\n';
        }
    }
}

int RunAuthorCommand(int argc, char** argv) {
    std::string error;
    const std::optional<AuthorOptions> options = ParseOptions(argc, argv, error);
    if (!options) {
        std::cerr << "author: " << error << "\n" << kUsage;
        return 2;
    }
    if (!options->assetsDir.empty()) eng::Resources::SetRoot(options->assetsDir);
    if (!TypesRegistered()) return 1;
    if (eng::Engine::Exists()) {
        eng::Log::Error("author: runs its own engine; call it with no engine running");
        return 1;
    }
    eng::Engine engine;
    return options->generate ? AuthorGenerated(*options) : AuthorText(*options);
}

} // namespace Game
