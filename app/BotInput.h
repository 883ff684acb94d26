#pragma once
// A small pilot for unattended headless runs: it holds the pointer down and
// drags so that the character heads for the nearest food ahead and stays
// out of bystanders' lanes. It reads the game only through the scene.

#include "engine/input/InputSource.h"

#include <glm/vec2.hpp>

namespace Game {
class GameManager;
} // namespace Game

namespace app {

class BotInput : public eng::InputSource {
public:
    explicit BotInput(Game::GameManager* manager) : m_manager(manager) {}
    void Feed(std::uint64_t frame, eng::InputState& state) override;

private:
    // The sideways position the character should run at, or the current one.
    [[nodiscard]] float ChooseTarget(float playerX, float playerZ) const;

    Game::GameManager* m_manager = nullptr;
    bool m_pressed = false;
    float m_dragStartFraction = 0.5f;
    float m_charStart = 0.0f;
    glm::vec2 m_pointer{0.0f};
};

} // namespace app
