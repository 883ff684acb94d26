#pragma once
// The real game brought up in the benchmark process, as a headless run
// brings it up: the game scene with its start-up services, screens and
// camera rig, and generated level 1 (200 rows, about 190 road objects)
// loaded and running.
//
// For a steady state the character runs with long legs along the run-in
// before the start line, where it meets nothing, while the bystanders on
// the road idle: KeepRunning() puts it back at the start of the run-in
// before it reaches the first object. Contacts (eating, bumping) are events
// of single frames and are not part of the steady frame.

#include "engine/core/Engine.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace eng {
class HeadlessScreen;
}
namespace Game {
class GameManager;
class Player;
} // namespace Game

namespace bench {

class GameScene {
public:
    // Segments per leg given to the character ("long legs"); the bot's runs
    // reach 30 to 60.
    static constexpr int LongLegSegments = 40;
    // The generated level the benchmarks load (1 of the scene's 2 level templates).
    static constexpr int GeneratedLevel = 1;
    static constexpr double FrameTime = 1.0 / 60.0;

    // `renderSize` non-zero: frames are drawn into an offscreen target of
    // that size (no multisampling, as the window draws). Zero: no GL at all.
    explicit GameScene(glm::ivec2 renderSize = {0, 0});
    ~GameScene();
    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;

    // Empty when the game started; the reason otherwise.
    [[nodiscard]] const std::string& Error() const { return m_error; }

    // Gives the character `segments` leg segments and moves it to the run-in.
    void PrepareSteadyRun(int segments = LongLegSegments);
    // Before a frame: puts the character back at the start of the run-in
    // when it is about to leave it. True when it moved it (the frame after
    // that is not steady: the camera rig jumps).
    bool KeepRunning();

    // Hands the input to the game's bot, as `runner --bot` does: from now
    // on the frames are real play (steering, eating, bumping, level changes).
    void PlayWithBot();

    // With a render size: whether frames are drawn (off runs the logic
    // alone, as a headless run does between screenshots).
    void SetDrawing(bool drawing);

    [[nodiscard]] Game::GameManager& Manager() const { return *m_manager; }
    [[nodiscard]] Game::Player* CurrentPlayer() const;
    // Objects (food and bystanders) on the current level's road.
    [[nodiscard]] int LevelObjectCount() const;

    eng::Engine engine;

private:
    std::unique_ptr<eng::HeadlessScreen> m_screen;
    Game::GameManager* m_manager = nullptr;
    std::string m_error;
};

} // namespace bench
