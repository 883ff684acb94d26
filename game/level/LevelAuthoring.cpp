/*
 * Turns level texts into saved templates and answers which template a level number plays.
 * BuildLevelFromText comes first and returns a live level; DumpLevel and AuthoredTemplate then
 * read that instance, and the latter also changes it. Failures while building are logged and the
 * partial instance is destroyed, so callers only need to test for null. The template lookup is
 * separate: it reads the level count from the scene data and lets the game's own selection decide.
 */
#include "game/level/LevelAuthoring.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/ReadableJson.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/level/Level.h"
#include "game/level/LevelTemplates.h"

#include <filesystem>
#include <ostream>
#include <vector>

namespace Game {
namespace {

// The resource path of a file inside the assets folder, or "" when it is outside.
std::string ResourcePathOf(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both paths are brought to the same canonical form before comparing; weakly_canonical also
    // accepts a file that does not exist yet.
    const fs::path full = fs::weakly_canonical(fs::absolute(file, ec), ec);
    const fs::path root = fs::weakly_canonical(fs::absolute(eng::Resources::Root(), ec), ec);
    const fs::path relative = full.lexically_relative(root);
    // An empty result means the paths share no root, and a leading ".." means the file lies
    // outside the assets folder. Inside it, "Levels/a.txt" becomes "Levels/a", with forward
    // slashes on every platform.
    if (relative.empty() || *relative.begin() == "..") return "";
    return relative.parent_path().empty() ? relative.stem().string()
                                          : (relative.parent_path() / relative.stem()).generic_string();
}

// Recognises an object by the template it came from. If two fields name the same template, the
// earlier test wins.
const char* KindOf(const Level& level, const eng::SceneObject& object) {
    const std::string& source = object.SourceTemplate();
    if (source == level.roadTemplate.Path()) return "road";
    if (source == level.blockTemplate.Path()) return "step";
    if (source == level.checkerTemplate.Path()) return "finish";
    if (source == level.personTemplate.Path()) return "person";
    if (source == level.foodTemplate.Path()) return "food";
    return "other";
}

} // namespace

std::string TemplateForLevelNumber(int number) {
    int count = 1;
    if (auto scene = eng::Resources::Load<eng::Template>("Scenes/Game")) {
        // An explicit stack walks the JSON tree, so objects are found at any depth. The pointers
        // stay valid because `scene` holds the tree throughout the loop.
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
    // Keeps the modulo below from dividing by zero.
    if (count < 1) count = 1;
    // The game's own choice, made on a throwaway instance; a template that
    // cannot be built is named as the modulo rule has it, for the caller to report.
    try {
        const LevelTemplateInstance chosen = InstantiateLevelTemplate(number, count, nullptr);
        eng::Engine::DestroyImmediate(chosen.root);
        return chosen.path;
    } catch (const std::exception&) {
        // Number 7 with a count of 3 falls back to the template of index 1.
        return LevelTemplatePath(number % count);
    }
}

Level* BuildLevelFromText(std::string_view text, const std::string& fileName, eng::Transform* parent,
                          const std::string& baseTemplate) {
    // Declared outside the try so the handler can destroy a half-built instance; it is still null
    // if instantiation itself threw.
    eng::SceneObject* root = nullptr;
    try {
        root = eng::Instantiate(baseTemplate, parent);
        Level* level = root->GetComponent<Level>();
        if (!level) throw eng::EngineError("the template \"" + baseTemplate + "\" has no Game::Level");
        if (!level->gameParameter)
            throw eng::EngineError("the template \"" + baseTemplate + "\" has no gameParameter");
        if (!level->roadRoot) throw eng::EngineError("the template \"" + baseTemplate + "\" has no roadRoot");
        const GameParameter& p = *level->gameParameter;
        // Must be set here because LoadLevelText leaves the scale alone, and without it the road
        // would not match objects placed in world units.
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

// Prints local values as stored: blocks for the road, world units for objects. A missing root is
// skipped.
void DumpLevel(const Level& level, std::ostream& out) {
    for (const eng::Ref<eng::SceneObject>* rootRef : {&level.roadRoot, &level.objectRoot}) {
        const eng::SceneObject* root = rootRef->Get();
        if (!root) continue;
        for (const eng::Transform* child : root->GetTransform().Children()) {
            const eng::Vec3 p = child->LocalPosition();
            const eng::Vec3 s = child->LocalScale();
            out << KindOf(level, child->Object()) << " position " << eng::ShortestFloat(p.x) << ' '
                << eng::ShortestFloat(p.y) << ' ' << eng::ShortestFloat(p.z) << " scale "
                << eng::ShortestFloat(s.x) << ' ' << eng::ShortestFloat(s.y) << ' ' << eng::ShortestFloat(s.z)
                << '\n';
        }
    }
}

// Changes the given level before saving it: its name, its enabled state and, for a text inside the
// assets folder, its text asset. A text elsewhere leaves the existing reference in place.
eng::Json AuthoredTemplate(Level& level, const std::string& name, const std::string& textFile) {
    level.Object().SetName(name);
    const std::string resourcePath = ResourcePathOf(textFile);
    if (!resourcePath.empty()) level.textAsset = eng::Resources::Load<eng::TextAsset>(resourcePath);
    // Saved as the editor would: the level switches itself off when instantiated.
    level.SetEnabled(true);
    return eng::SaveTemplate(level.Object());
}

} // namespace Game
