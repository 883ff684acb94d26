#include "app/BotInput.h"

#include "engine/input/InputState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "game/common/GameParameter.h"
#include "game/flow/GameManager.h"
#include "game/level/Level.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {
// The pointer's height on the screen; steering reads only its x.
constexpr float kPointerHeight = 0.3f;
// Closer than this (world units) to the target counts as there.
constexpr float kOnTarget = 1e-3f;
} // namespace

void BotInput::Lift(eng::InputState& state) {
    if (m_pressed) state.OnMouseButton(0, false, m_pointer);
    m_pressed = false;
}

void BotInput::Feed(std::uint64_t /*frame*/, eng::InputState& state) {
    Game::Player* player = m_manager ? m_manager->CurrentPlayer() : nullptr;
    const bool running = player && player->IsMoving() && !player->IsCrashed();
    if (!running) {
        m_wasRunning = false;
        Lift(state);
        return;
    }
    const std::shared_ptr<Game::GameParameter>& parameters = m_manager->gameParameter;
    if (!parameters) return;
    const Game::GameParameter& p = *parameters;
    if (!m_wasRunning) {
        m_wasRunning = true;
        const Game::Level* level = m_manager->currentLevel.Get();
        if (!level)
            m_plan = {};
        else if (m_followFirst)
            m_plan = Game::FollowLanesOf(*level, player->Object(), m_firstLevelLanes);
        else
            m_plan = Game::PlanRunOf(*level, player->Object());
        m_followFirst = false;
    }
    const float width = static_cast<float>(std::max(1, eng::Screen::Width()));
    const float height = static_cast<float>(std::max(1, eng::Screen::Height()));
    if (!m_pressed) {
        // A drag from the middle of the screen; it steers from the next frame on.
        m_dragStartFraction = 0.5f;
        m_charStart = player->CurrentPos();
        m_pointer = {width * m_dragStartFraction, height * kPointerHeight};
        state.OnMouseButton(0, true, m_pointer);
        m_pressed = true;
        return;
    }
    // The box is where the last frame left it, and a move made now first
    // counts in the next frame's contacts, one forward step on: the lane is
    // chosen for that place. Between two rows' contact windows lies a gap of
    // 0.3 world units with the shipped boxes, little more than two steps of
    // 0.12, so choosing for the box as it stands now and then touched the
    // next row's object in the lane being left.
    const eng::BoxCollider* box = player->collider.Get();
    const float boxZ = box ? box->WorldBox().center.z : player->GetTransform().Position().z;
    const int row = m_plan.RowAt(boxZ + Game::ForwardStepPerFrame(p));
    if (row >= static_cast<int>(m_plan.rowX.size())) return;
    const float target = m_plan.rowX[static_cast<std::size_t>(row)];
    if (std::fabs(target - player->CurrentPos()) < kOnTarget) return;
    if (p.InputMultiplier == 0.0f) return;
    // The player puts the character at charStart - InputMultiplier x (dragStart - x / width).
    const float fraction = m_dragStartFraction + (target - m_charStart) / p.InputMultiplier;
    if (std::fabs(fraction - m_dragStartFraction) <= p.MoveThreshold || fraction < 0.0f || fraction > 1.0f) {
        // This drag cannot put the character there: lift and start a new one.
        Lift(state);
        return;
    }
    m_pointer = {width * fraction, height * kPointerHeight};
    state.OnMouseMove(m_pointer);
}

} // namespace app
