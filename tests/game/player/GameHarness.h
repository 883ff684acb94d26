/*
 * Plays a scripted run through the real game code at a fixed step of 1/60 second. A parsed script
 * goes into the engine's input system as a scripted source, and the touch service made on a scene
 * object is what the game finds in the service locator. The constructor registers types and
 * services first and builds the scene last; tests then advance by absolute frame number. When the
 * manager reports a load, the harness hooks the new player's streams, and their callbacks append
 * to one event record stamped with the engine's current frame count.
 */
#pragma once
// The game's scene pieces for whole runs in tests: the game manager with its
// level root and the player template, the camera rig, a light and a ground
// plane, the real gesture service fed by an input script, and a recording
// sound service. It follows every player the manager creates and writes
// down, by frame, what happened to it.

#include "GameTestKit.h"

#include "engine/core/EngineError.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/GameManager.h"
#include "game/player/CharacterSpline.h"
#include "game/player/Player.h"
#include "game/player/PlayerFollower.h"
#include "input/TouchInputStreamFactory.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

// Entries are appended as the streams fire, so each list is in the order things happened. A run
// without a crash leaves `crashed` empty.
struct RunEvents {
    std::vector<std::pair<std::uint64_t, int>> foodEaten;    // frame, segments after
    std::vector<std::pair<std::uint64_t, int>> bystanderHit; // frame, segments after
    std::vector<std::pair<std::uint64_t, std::pair<int, int>>> stepClimbed;
    std::vector<std::uint64_t> crashed;
    std::vector<std::uint64_t> levelEnded;
    int loads = 0;
};

// Throws for an unreadable file as well as for a script that fails to parse, so a bad script stops
// the test rather than running with no input.
inline std::vector<eng::PointerEvent> ReadInputScript(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw eng::EngineError("cannot read " + file);
    std::stringstream text;
    text << in.rdbuf();
    eng::InputScriptResult parsed = eng::ParseInputScript(text.str(), file);
    if (!parsed.ok) throw eng::EngineError(parsed.error);
    return parsed.events;
}

class GameHarness {
public:
    // `render`: draw into an offscreen screen of `size` (for screenshots).
    GameHarness(glm::ivec2 size, bool render, std::vector<eng::PointerEvent> script) : m_size(size) {
        RegisterTypesOnce();
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        if (render) {
            std::string error;
            m_screen = eng::HeadlessScreen::Create(size, 4, &error);
            // The attach is tried only when a screen was made, and both failures report through
            // the same string. No service has been registered yet at this point, so a throw leaves
            // none behind.
            if (!m_screen || !m_screen->Attach(&error))
                throw eng::EngineError("no offscreen screen: " + error);
            // Drawn only in the frames that are saved: software rendering is slow.
            m_engine.GetOrCreateSystem<eng::RenderSystem>().ClearOutput();
        } else {
            // With no screen to draw into, the size still has to be set, so that it matches the
            // size handed to the scripted input below.
            eng::Screen::SetSize(size.x, size.y);
        }
        m_engine.GetOrCreateSystem<eng::InputSystem>().SetSource(
            std::make_shared<eng::ScriptedInput>(std::move(script), size));
        // The locator shares the object with the public `sound` member, so a test can count
        // effects while the game plays them.
        Game::ServiceLocator::Register<Game::ISoundService>(sound);
        eng::SceneObject* input = eng::SceneObject::Create("Input Service");
        Game::ServiceLocator::Register<Zu::Reactive::Input::ITouchInputStreamService>(
            Zu::Reactive::Input::TouchInputStreamFactory::Create(*input));
        // Comes last, so that the services are already registered when the scene's components are
        // created.
        BuildScene();
    }
    // The body runs before the members are destroyed, so the locator is emptied while the engine
    // and the object carrying the touch service still exist.
    ~GameHarness() {
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
    }

    // `frame` is an absolute count, not a number of steps: from frame 30, RunTo(120) runs 90
    // frames. A frame already reached runs nothing.
    void RunTo(std::uint64_t frame) {
        while (m_engine.FrameCount() < frame)
            m_engine.RunFrame(1.0 / 60.0);
    }
    [[nodiscard]] std::uint64_t Frame() const { return m_engine.FrameCount(); }
    // Runs up to `frame`, drawing that frame, and saves it as a PNG.
    bool Shoot(std::uint64_t frame, const std::string& file, std::string* error) {
        // Without a screen this returns false and leaves `error` untouched.
        if (!m_screen) return false;
        // Stops one short so that the next step is the wanted one: for frame 100 it runs undrawn
        // to 99, attaches the screen, then draws the 100th. `frame` must be at least 1 and later
        // than the current frame, so take several shots in rising order.
        RunTo(frame - 1);
        if (!m_screen->Attach(error)) return false;
        m_engine.RunFrame(1.0 / 60.0);
        // Detaches the drawing again, so the frames run after this shot are not rendered.
        m_engine.GetOrCreateSystem<eng::RenderSystem>().ClearOutput();
        return m_screen->SavePng(file, error);
    }
    // Null when the harness was built without `render`.
    [[nodiscard]] eng::HeadlessScreen* Screen() const { return m_screen.get(); }

    [[nodiscard]] Game::GameManager& Manager() const { return *m_manager; }
    // Asked of the manager on every call; don't keep the pointer across a level load, which can
    // bring another player.
    [[nodiscard]] Game::Player* CurrentPlayer() const { return m_manager->CurrentPlayer(); }
    [[nodiscard]] Game::PlayerFollower& Follower() const { return *m_follower; }
    [[nodiscard]] const RunEvents& Events() const { return m_events; }

    std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();

private:
    void BuildScene() {
        eng::SceneObject* sun = eng::SceneObject::Create("Sun");
        sun->GetTransform().SetEulerAngles({50.0f, -35.0f, 0.0f});
        auto* light = sun->AddComponent<eng::Light>();
        light->intensity = 0.95f;
        light->fogStart = 45.0f;
        light->fogEnd = 110.0f;

        eng::SceneObject* ground = eng::SceneObject::Create("Ground");
        ground->GetTransform().SetPosition({0.0f, -2.0f, 80.0f});
        ground->GetTransform().SetLocalScale({300.0f, 1.0f, 400.0f});
        ground->AddComponent<eng::MeshRenderer>()->color = eng::Color(0.45f, 0.8f, 0.45f);

        eng::SceneObject* rig = eng::Instantiate("Prefabs/CameraRig");
        // Has to be found before the load subscription below, because OnLoad hands the player to
        // it.
        m_follower = rig->GetComponent<Game::PlayerFollower>();

        eng::SceneObject* levelRoot = eng::SceneObject::Create("LevelRoot");
        eng::SceneObject* managerObject = eng::SceneObject::Create("GameManager");
        m_manager = managerObject->AddComponent<Game::GameManager>();
        m_manager->gameParameter = eng::Resources::Load<Game::GameParameter>("GameParameter");
        m_manager->levelRoot.Reset(levelRoot);
        m_manager->playerTemplate = eng::TemplateRef("Prefabs/Player");
        m_manager->totalLevelCount = 1;
        // Nothing publishes on `m_never`, so whatever the manager ties to these two inputs does
        // not fire during a run.
        m_manager->InitializeStream(m_never.AsObservable(), m_never.AsObservable());
        // Subscribed before the first frame is run. The callbacks hold `this`, so the harness must
        // stay where it was built.
        m_subscriptions.Add(
            m_manager->LoadLevelStream().Subscribe([this](const Game::LevelLoad&) { OnLoad(); }));
        m_subscriptions.Add(
            m_manager->LevelEndStream().Subscribe([this] { m_events.levelEnded.push_back(Frame()); }));
    }

    // Relies on the manager's current player already being the new one when the load is announced;
    // the pointer is used unchecked.
    void OnLoad() {
        ++m_events.loads;
        Game::Player* player = m_manager->CurrentPlayer();
        m_follower->SetPlayer(player);
        // Drops the previous player's subscriptions before adding new ones, so that after a reload
        // events come from the current player alone.
        m_player.Clear();
        m_player.Add(player->FoodEatenStream().Subscribe(
            [this](int s) { m_events.foodEaten.emplace_back(Frame(), s); }));
        m_player.Add(player->BystanderHitStream().Subscribe(
            [this](int s) { m_events.bystanderHit.emplace_back(Frame(), s); }));
        m_player.Add(player->StepClimbedStream().Subscribe(
            [this](const std::pair<int, int>& p) { m_events.stepClimbed.emplace_back(Frame(), p); }));
        m_player.Add(player->DeadStream().Subscribe([this] { m_events.crashed.push_back(Frame()); }));
    }

    glm::ivec2 m_size;
    eng::Engine m_engine;
    std::unique_ptr<eng::HeadlessScreen> m_screen;
    // Not owned: both point at components of scene objects and are set once in BuildScene.
    Game::GameManager* m_manager = nullptr;
    Game::PlayerFollower* m_follower = nullptr;
    RunEvents m_events;
    eng::rx::Subject<eng::rx::Unit> m_never;
    // Kept for the harness's whole life, while `m_player` is emptied and refilled at each load.
    // Declared after the engine and the event record, both are destroyed before them.
    eng::rx::CompositeDisposable m_subscriptions;
    eng::rx::CompositeDisposable m_player;
};

} // namespace testkit
