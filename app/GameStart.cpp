/*
 * Starts the engine on a scene and applies the runner's options to the game manager found there.
 * StartGame loads the scene, looks for the manager, then installs a level text and a start level
 * if they were given. UseLevelText builds such a text into a template stored as level 0, and the
 * designer loop calls it again for an edited text. The Find functions search the live roots of the
 * running engine.
 */
#include "app/GameStart.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/flow/GameManager.h"
#include "game/level/Level.h"
#include "game/level/LevelAuthoring.h"
#include "game/startup/CoreServices.h"
#include "game/startup/GameTypes.h"
#include "game/ui/GameUI.h"
#include "samples/SkinnedQuad.h"

namespace app {
namespace {

template <class T> T* FindFirst() {
    for (const auto& root : eng::Engine::Get().Roots())
        if (root->IsAlive())
            if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

} // namespace

bool UseLevelText(const std::string& file, const std::string& text, std::string* error) {
    // The level is built under a temporary object, removed on both paths below, because only the
    // saved template is kept.
    eng::SceneObject* scratch = eng::SceneObject::Create("Level Text");
    Game::Level* level = Game::BuildLevelFromText(text, file, &scratch->GetTransform());
    if (!level) {
        eng::Engine::DestroyImmediate(scratch);
        *error = "the level text \"" + file + "\" could not be built (see the error above)";
        return false;
    }
    auto authored = std::make_shared<eng::Template>();
    authored->file = file;
    authored->root = eng::SaveTemplate(level->Object());
    eng::Engine::DestroyImmediate(scratch);
    eng::Resources::Put("Levels/Level0", authored);
    return true;
}

bool StartGame(const RunnerOptions& options, std::string* error) {
    // Type registration belongs to the process, so a second StartGame skips it.
    static bool typesRegistered = false;
    if (!typesRegistered) {
        Game::RegisterGameTypes();
        Samples::RegisterSampleTypes();
        typesRegistered = true;
    }
    const bool otherScene = !options.scene.empty();
    const std::string scene = otherScene ? options.scene : kGameScene;
    auto& engine = eng::Engine::Get();
    try {
        engine.Start(&Game::CoreServices::Initialize, scene);
    } catch (const std::exception& e) {
        *error = "the scene \"" + scene + "\" could not be loaded: " + e.what();
        return false;
    }
    Game::GameManager* manager = FindGameManager();
    const bool needsGame = options.bot || options.botLanes || options.level || !options.levelTextFile.empty();
    // A scene without the game, such as a sample, may run as long as no option needs the manager.
    if (!manager && otherScene && !needsGame) return true;
    if (!manager) {
        *error = "the scene \"" + scene + "\" has no game manager" +
                 (otherScene ? " (--bot, --bot-lanes, --level and --level-text need one)" : "");
        return false;
    }
    if (!options.levelTextFile.empty()) {
        std::string why;
        auto text =
            eng::Resources::ReadAbsoluteFile(options.levelTextFile, eng::InputFileKind::LevelText, why);
        if (!text) {
            *error = "cannot read the level text " + why;
            return false;
        }
        if (!UseLevelText(options.levelTextFile, *text, error)) return false;
        manager->currentLevelNumber = 0;
        // Completing the text's level repeats it unless generated levels were asked for after it.
        manager->repeatCompletedLevel = !options.generatedAfterText;
    }
    // Applied last, so --level 3 together with a level text starts at 3, with the text still
    // stored as level 0.
    if (options.level) manager->currentLevelNumber = *options.level;
    return true;
}

Game::GameManager* FindGameManager() {
    return FindFirst<Game::GameManager>();
}
Game::GameUI* FindGameUI() {
    return FindFirst<Game::GameUI>();
}

} // namespace app
