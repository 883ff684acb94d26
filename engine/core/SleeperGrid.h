#pragma once
// Components asleep at a fixed point until the view range comes near it
// (see Engine::Sleep). They are kept by grid cell, so that finding those to
// wake looks at the cells, not at every sleeper: a long level puts
// thousands to sleep and wakes a few each frame.

#include "engine/core/MathUtil.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;

class SleeperGrid {
public:
    struct Sleeper {
        Component* component = nullptr;
        Vec3 point{0.0f};
        float margin = 0;
    };

    // Adds a sleeper; returns its cell, which Remove needs.
    std::uint32_t Add(Component* component, const Vec3& point, float margin);
    void Remove(Component* component, std::uint32_t cell);
    [[nodiscard]] std::size_t Count() const { return m_count; }
    // How many sleepers were ever added: a TakeNear with the same view
    // finds nothing new while this stays the same.
    [[nodiscard]] std::uint64_t AddCount() const { return m_adds; }

    // Moves into `out` every sleeper for which `near(point, margin)` holds
    // (`near` holds only where `point` is within `reach` + margin of `eye`;
    // it may ask more, such as lying in front of the eye),
    // testing only cells whose box, widened by the largest margin in it,
    // lies within `reach` of `eye`. A cell remembers how far the eye was from
    // reaching any of its sleepers, and is passed over until the eye has
    // moved (or the reach grown) that much.
    template <class Near>
    void TakeNear(const Vec3& eye, float reach, Near&& near, std::vector<Component*>& out) {
        for (Cell& cell : m_cells) {
            if (cell.sleepers.empty()) continue;
            if (cell.quiet) {
                const Vec3 moved = eye - cell.quietEye;
                const float left = cell.quietSlack - (reach - cell.quietReach);
                if (left > 0 && glm::dot(moved, moved) < left * left) continue;
            }
            const float widened = reach + cell.maxMargin;
            const Vec3 d = glm::max(glm::max(cell.min - eye, eye - cell.max), Vec3(0.0f));
            if (!(glm::dot(d, d) <= widened * widened)) {
                Quiet(cell, eye, reach, std::sqrt(glm::dot(d, d)) - widened);
                continue;
            }
            float slack = std::numeric_limits<float>::max();
            for (std::size_t i = 0; i < cell.sleepers.size();) {
                const Sleeper& s = cell.sleepers[i];
                if (near(s.point, s.margin)) {
                    out.push_back(s.component);
                    cell.sleepers[i] = cell.sleepers.back();
                    cell.sleepers.pop_back();
                    --m_count;
                } else {
                    slack = std::min(slack, glm::length(s.point - eye) - (reach + s.margin));
                    ++i;
                }
            }
            Quiet(cell, eye, reach, slack);
        }
    }
    // Moves every sleeper into `out`.
    void TakeAll(std::vector<Component*>& out);
    void Clear();

private:
    static constexpr float kCellSize = 32.0f;
    static constexpr std::size_t kCellsAtFirst = 256;
    static constexpr std::size_t kSleepersAtFirst = 16;
    struct Cell {
        Vec3 min{0.0f};
        Vec3 max{0.0f};
        float maxMargin = 0;
        std::vector<Sleeper> sleepers;
        // No sleeper here could be reached from quietEye before the eye
        // moves quietSlack further (or the reach grows by that much).
        bool quiet = false;
        Vec3 quietEye{0.0f};
        float quietReach = 0;
        float quietSlack = 0;
    };
    static void Quiet(Cell& cell, const Vec3& eye, float reach, float slack) {
        // Kept short of the measured distance by more than the rounding of
        // the exact test, so a skipped cell never holds one it would wake.
        const float safety = 1e-3f + 1e-4f * (glm::length(eye) + std::abs(reach) + cell.maxMargin);
        cell.quiet = std::isfinite(slack) && slack > safety;
        cell.quietEye = eye;
        cell.quietReach = reach;
        cell.quietSlack = slack - safety;
    }
    std::vector<Cell> m_cells;
    std::unordered_map<std::uint64_t, std::uint32_t> m_cellByKey;
    std::size_t m_count = 0;
    std::uint64_t m_adds = 0;
};

} // namespace eng
