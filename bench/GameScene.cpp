/*
 * Brings the whole game up inside the benchmark process and holds it in a repeatable state for
 * timing. The constructor fixes the random seed, chooses an offscreen target or logic only, starts
 * the game and runs two frames; a failing step leaves its reason in m_error. The methods below
 * return early while there is no manager or player. For steady frames, PrepareSteadyRun comes
 * first, then KeepRunning before each frame.
 */
#include "bench/GameScene.h"

#include "app/BotInput.h"
#include "app/GameStart.h"
#include "app/RunnerOptions.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/GameManager.h"
#include "game/level/Level.h"
#include "game/player/CharacterSpline.h"
#include "game/player/Player.h"

namespace bench {
namespace {

// The run-in is 30 rows of 1.6 behind the start line (z = 0); the first
// object stands 5 rows after it. The character runs from RunInStart and is
// put back there at RunInEnd.
constexpr float kRunInStart = -44.0f;
constexpr float kRunInEnd = -4.0f;
constexpr std::uint64_t kSeed = 7;
// Matches the size BM_GameFrameRendered draws at, so frames with and without drawing see the same
// screen dimensions.
constexpr glm::ivec2 kLogicScreen{720, 1280};

} // namespace

GameScene::GameScene(glm::ivec2 renderSize) {
    // Must come before StartGame, so that whatever start-up draws from this generator repeats from
    // run to run.
    eng::Random::Seed(kSeed);
    // Game time stays exact, as in a headless run; sound would follow the wall clock.
    eng::AudioSystem::SetBackendOptions({true, "benchmark", ""});
    eng::Application::ClearQuit();
    // Both sides must be positive: {720, 0} takes the logic-only branch.
    if (renderSize.x > 0 && renderSize.y > 0) {
        m_screen = eng::HeadlessScreen::Create(renderSize, 0, &m_error);
        if (!m_screen) return;
        if (!m_screen->Attach(&m_error)) return;
    } else {
        eng::Screen::SetSize(kLogicScreen.x, kLogicScreen.y);
    }
    app::RunnerOptions options;
    options.headless = true;
    options.level = GeneratedLevel;
    if (!app::StartGame(options, &m_error)) return;
    m_manager = app::FindGameManager();
    // The first frame loads the level, the second starts the run.
    for (int i = 0; i < 2; ++i)
        engine.RunFrame(FrameTime);
    // The null test stands before IsMoving() because the player may not exist yet.
    if (!m_manager->IsGameStarted() || CurrentPlayer() == nullptr || !CurrentPlayer()->IsMoving())
        m_error = "the generated level did not start";
}

// Defined here because the header only forward-declares HeadlessScreen, and unique_ptr needs the
// complete type to delete it.
GameScene::~GameScene() = default;

Game::Player* GameScene::CurrentPlayer() const {
    return m_manager ? m_manager->CurrentPlayer() : nullptr;
}

void GameScene::PlayWithBot() {
    if (m_manager == nullptr) return;
    engine.GetOrCreateSystem<eng::InputSystem>().SetSource(std::make_shared<app::BotInput>(m_manager));
}

void GameScene::SetDrawing(bool drawing) {
    if (!m_screen) return;
    if (drawing) {
        if (!m_screen->Attach(&m_error)) return;
    } else if (auto* render = engine.FindSystem<eng::RenderSystem>()) {
        // Only the output is detached; m_screen stays owned, so drawing can be switched on again.
        render->ClearOutput();
    }
}

int GameScene::LevelObjectCount() const {
    Game::Level* level = m_manager ? m_manager->currentLevel.Get() : nullptr;
    eng::SceneObject* objects = level ? level->objectRoot.Get() : nullptr;
    return objects ? objects->GetTransform().ChildCount() : 0;
}

// Segments are only added: legs that already have 60 keep them when 40 are asked for.
void GameScene::PrepareSteadyRun(int segments) {
    Game::Player* player = CurrentPlayer();
    if (!player) return;
    if (Game::CharacterSpline* legs = player->characterSpline.Get())
        while (legs->SegmentCount() < segments)
            legs->AddSegment();
    eng::Transform& transform = player->GetTransform();
    eng::Vec3 position = transform.Position();
    position.z = kRunInStart;
    transform.SetPosition(position);
}

bool GameScene::KeepRunning() {
    Game::Player* player = CurrentPlayer();
    if (!player) return false;
    eng::Transform& transform = player->GetTransform();
    eng::Vec3 position = transform.Position();
    // From z = -4 on, the character goes back to -44, keeping its x and y; at -4.1 it runs on.
    if (position.z < kRunInEnd) return false;
    position.z = kRunInStart;
    transform.SetPosition(position);
    return true;
}

} // namespace bench
