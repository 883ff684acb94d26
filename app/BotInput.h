#pragma once
// A pilot for unattended headless runs that plays as a player would. When a
// level starts running it plans the whole level from what the level has
// built (the checker's best run over its objects, game/designer/BestRun.h),
// presses and then drags the finger so that the character passes each row
// at the planned sideways position, changing lanes only between two rows'
// contacts. It presses only while the character runs (the game ignores a
// press before that) and lifts whenever the character stops (level end,
// crash, the screens), so every level starts with a new drag. It reads the
// game only through the scene, so a recording of its input replays the
// same run.

#include "engine/input/InputSource.h"
#include "game/designer/BestRun.h"

#include <glm/vec2.hpp>

#include <utility>
#include <vector>

namespace Game {
class GameManager;
} // namespace Game

namespace app {

class BotInput : public eng::InputSource {
public:
    explicit BotInput(Game::GameManager* manager) : m_manager(manager) {}
    // On the first level it takes these lanes (kOnAxis: the road's axis)
    // instead of its own plan, and plans the later ones itself.
    BotInput(Game::GameManager* manager, std::vector<int> firstLevelLanes)
        : m_manager(manager), m_firstLevelLanes(std::move(firstLevelLanes)), m_followFirst(true) {}
    void Feed(std::uint64_t frame, eng::InputState& state) override;

private:
    void Lift(eng::InputState& state);

    Game::GameManager* m_manager = nullptr;
    bool m_wasRunning = false;
    bool m_pressed = false;
    // Where the current drag began: the pointer (screen widths), and the character's position then.
    glm::vec2 m_pointer{0.0f};
    float m_dragStartFraction = 0.5f;
    float m_charStart = 0.0f;
    Game::RunPlan m_plan;
    std::vector<int> m_firstLevelLanes;
    bool m_followFirst = false;
};

} // namespace app
