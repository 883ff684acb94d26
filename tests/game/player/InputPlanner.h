#pragma once
// Input scripts for whole runs of a level text, planned from the level and
// the tuning data so that they keep working when the run speed is tuned.
//
// The character starts on the road's axis and runs speed = RunSpeed x
// PlayerAnimRunBaseSpeed per frame from frame 3 on. It can stand on a lane
// centre or on the line between two lanes: from a line it reaches the food
// of both lanes beside it (the boxes overlap within 0.95 across). It keeps
// a lane away from bystanders, since the box turned toward a move reaches
// past the line between lanes. The planner picks, row by row,
// the place that eats most and hits nobody, preferring to stay put, and
// moves there with one drag (down at the middle of the screen, one move,
// up) timed between the rows where the old and the new place matter.

#include "engine/core/Resources.h"
#include "engine/input/InputScript.h"
#include "game/common/GameParameter.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

struct LevelRows {
    std::vector<std::string> rows;

    static LevelRows Read(const std::string& file) {
        LevelRows out;
        std::optional<std::string> text = eng::Resources::ReadFile(file);
        if (!text) return out;
        std::string line;
        for (char c : *text) {
            if (c == '\n') {
                out.rows.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        if (!line.empty()) out.rows.push_back(line);
        while (!out.rows.empty() && out.rows.back().empty())
            out.rows.pop_back();
        return out;
    }
};

class InputPlanner {
public:
    InputPlanner(const LevelRows& level, const Game::GameParameter& p)
        : m_level(level), m_block(p.BlockSize), m_speed(p.RunSpeed * p.PlayerAnimRunBaseSpeed),
          m_multiplier(p.InputMultiplier), m_lanes(p.HorizontalBlockCount) {
        for (int i = 0; i <= 2 * m_lanes; ++i)
            m_places.push_back((static_cast<float>(i) * 0.5f - m_lanes * 0.5f) * m_block);
        // The outermost lines are road edges: stand on the outer lane centres instead.
        m_places.front() += m_block * 0.5f;
        m_places.back() -= m_block * 0.5f;
    }

    // Frame in whose physics step the character's box first meets row `row`'s objects, and the last one.
    [[nodiscard]] double EnterFrame(int row) const { return 3.0 + (row * m_block + 0.15) / m_speed; }
    [[nodiscard]] double LeaveFrame(int row) const { return 3.0 + (row * m_block + 1.45) / m_speed; }
    // The frame in which the character has run the level's rows.
    [[nodiscard]] double FinishFrame() const { return 2.0 + m_level.rows.size() * m_block / m_speed; }

    [[nodiscard]] int Food(int row, float x) const { return Count(row, x, 'H', 0.95f); }
    // Straight, a bystander is met within 0.75 across; the box turned toward a move reaches further.
    [[nodiscard]] bool Hits(int row, float x) const { return Count(row, x, 'T', 0.9f) > 0; }

    // Eats as much as it can without touching a bystander.
    [[nodiscard]] std::vector<eng::PointerEvent> Collect(int* plannedFood = nullptr) const {
        const int rows = static_cast<int>(m_level.rows.size());
        std::vector<float> path(static_cast<std::size_t>(rows), 0.0f);
        float here = 0.0f;
        int food = 0;
        for (int r = 0; r < rows; ++r) {
            float best = here;
            int bestFood = -1;
            float bestDistance = 0.0f;
            for (float x : m_places) {
                if (Hits(r, x)) continue;
                const int f = Food(r, x);
                const float distance = std::fabs(x - here);
                if (f > bestFood || (f == bestFood && distance < bestDistance)) {
                    best = x;
                    bestFood = f;
                    bestDistance = distance;
                }
            }
            here = best;
            path[static_cast<std::size_t>(r)] = here;
            food += Food(r, here);
        }
        if (plannedFood) *plannedFood = food;
        return Drags(path);
    }

    // Keeps to `x` from the start of the run.
    [[nodiscard]] std::vector<eng::PointerEvent> KeepTo(float x) const {
        return {{4, eng::PointerAction::Down, 0.5f, 0.3f}, {5, eng::PointerAction::Move, Finger(x), 0.3f}};
    }

private:
    [[nodiscard]] int Count(int row, float x, char what, float reach) const {
        const std::string& line = m_level.rows[static_cast<std::size_t>(row)];
        if (line.size() == 1) return 0; // one-character lines place nothing
        int n = 0;
        for (std::size_t k = 0; k < line.size(); ++k) {
            const float centre =
                (static_cast<float>(k) - static_cast<float>(m_lanes / 2) + (m_lanes % 2 == 0 ? 0.5f : 0.0f)) *
                m_block;
            if (line[k] == what && std::fabs(x - centre) < reach) ++n;
        }
        return n;
    }
    [[nodiscard]] bool Matters(int row, float x) const { return Food(row, x) > 0 || Hits(row, x); }
    [[nodiscard]] float Finger(float shift) const { return 0.5f + shift / m_multiplier; }

    [[nodiscard]] std::vector<eng::PointerEvent> Drags(const std::vector<float>& path) const {
        std::vector<eng::PointerEvent> events;
        float here = 0.0f;
        int lastMatter = -1;
        for (int r = 0; r < static_cast<int>(path.size()); ++r) {
            const float next = path[static_cast<std::size_t>(r)];
            if (next != here) {
                const double after = lastMatter >= 0 ? LeaveFrame(lastMatter) : 4.0;
                const auto move = static_cast<std::uint64_t>(
                    std::max(6.0, std::floor((after + EnterFrame(r)) * 0.5) - 1.0));
                if (!events.empty())
                    events.push_back({move - 2, eng::PointerAction::Up, events.back().x, 0.3f});
                events.push_back({move - 1, eng::PointerAction::Down, 0.5f, 0.3f});
                events.push_back({move, eng::PointerAction::Move, Finger(next - here), 0.3f});
                here = next;
            }
            if (Matters(r, here)) lastMatter = r;
        }
        if (!events.empty())
            events.push_back({events.back().frame + 20, eng::PointerAction::Up, events.back().x, 0.3f});
        return events;
    }

    const LevelRows& m_level;
    float m_block;
    float m_speed;
    float m_multiplier;
    int m_lanes;
    std::vector<float> m_places;
};

} // namespace testkit
