#include "app/BotInput.h"

#include "engine/core/Engine.h"
#include "engine/input/InputState.h"
#include "engine/platform/Screen.h"
#include "game/flow/GameManager.h"
#include "game/common/GameParameter.h"
#include "game/level/Level.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {
// How far ahead (world units) the bot looks, and how close a bystander must
// be before its lane is avoided.
constexpr float kLookAhead = 14.0f;
constexpr float kDangerAhead = 6.0f;
} // namespace

float BotInput::ChooseTarget(float playerX, float playerZ) const {
    Game::Level* level = m_manager->currentLevel.Get();
    if (!level) return playerX;
    float bestScore = -1e9f;
    float best = playerX;
    std::vector<std::pair<float, float>> dangers; // x, z of bystanders close ahead
    std::vector<std::pair<float, float>> foods;
    std::vector<eng::Transform*> stack{&level->GetTransform()};
    while (!stack.empty()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        const auto& object = t->Object();
        // An inactive object's children are inactive too.
        if (!object.ActiveInHierarchy()) continue;
        const bool person = object.CompareTag("Person");
        const bool food = object.CompareTag("Food");
        // Food and bystanders are whole objects: their parts are not looked at.
        if (!person && !food) {
            for (eng::Transform* c : t->Children()) stack.push_back(c);
            continue;
        }
        const eng::Vec3 p = t->Position();
        const float ahead = p.z - playerZ;
        if (ahead < 0.3f || ahead > kLookAhead) continue;
        if (person && ahead < kDangerAhead) dangers.emplace_back(p.x, p.z);
        if (food) foods.emplace_back(p.x, p.z);
    }
    auto dangerAt = [&](float x) {
        for (auto& d : dangers)
            if (std::abs(d.first - x) < 1.2f) return true;
        return false;
    };
    for (auto& f : foods) {
        if (dangerAt(f.first)) continue;
        const float score = -(f.second - playerZ) - 0.6f * std::abs(f.first - playerX);
        if (score > bestScore) {
            bestScore = score;
            best = f.first;
        }
    }
    if (dangerAt(best)) {
        // No safe food: any lane away from the bystanders.
        for (float dx : {1.6f, -1.6f, 3.2f, -3.2f, 4.8f, -4.8f})
            if (!dangerAt(playerX + dx)) return playerX + dx;
    }
    return best;
}

void BotInput::Feed(std::uint64_t /*frame*/, eng::InputState& state) {
    const float width = static_cast<float>(std::max(1, eng::Screen::Width()));
    const float height = static_cast<float>(std::max(1, eng::Screen::Height()));
    Game::Player* player = m_manager ? m_manager->CurrentPlayer() : nullptr;
    const bool running = player && m_manager->IsGameStarted();
    if (!running) {
        if (m_pressed) state.OnMouseButton(0, false, m_pointer);
        m_pressed = false;
        return;
    }
    const eng::Vec3 position = player->GetTransform().Position();
    const float multiplier = m_manager->gameParameter ? m_manager->gameParameter->InputMultiplier : 10.0f;
    if (!m_pressed) {
        m_dragStartFraction = 0.5f;
        m_charStart = player->GetTransform().LocalPosition().x;
        m_pointer = {width * m_dragStartFraction, height * 0.3f};
        state.OnMouseButton(0, true, m_pointer);
        m_pressed = true;
        return;
    }
    const float target = ChooseTarget(position.x, position.z);
    // currentPos = charStart - multiplier * (dragStart - x / width), solved for x.
    const float fraction = m_dragStartFraction + (target - m_charStart) / std::max(0.001f, multiplier);
    if (fraction < 0.02f || fraction > 0.98f) {
        // Out of the screen's reach: lift the finger and start a new drag.
        state.OnMouseButton(0, false, m_pointer);
        m_pressed = false;
        return;
    }
    m_pointer = {width * fraction, height * 0.3f};
    state.OnMouseMove(m_pointer);
}

} // namespace app
