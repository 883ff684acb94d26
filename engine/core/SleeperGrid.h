#pragma once
// Components asleep at a fixed point until the view range comes near it
// (see Engine::Sleep). They are kept by grid cell, so that finding those to
// wake looks at the cells, not at every sleeper: a long level puts
// thousands to sleep and wakes a few each frame.

#include "engine/core/MathUtil.h"

#include <cmath>
#include <cstdint>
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

    // Moves into `out` every sleeper for which `near(point, margin)` holds,
    // testing only cells whose box, widened by the largest margin in it,
    // lies within `reach` of `eye`.
    template <class Near>
    void TakeNear(const Vec3& eye, float reach, Near&& near, std::vector<Component*>& out) {
        for (Cell& cell : m_cells) {
            if (cell.sleepers.empty()) continue;
            const float widened = reach + cell.maxMargin;
            const Vec3 d = glm::max(glm::max(cell.min - eye, eye - cell.max), Vec3(0.0f));
            if (!(glm::dot(d, d) <= widened * widened)) continue;
            for (std::size_t i = 0; i < cell.sleepers.size();) {
                if (near(cell.sleepers[i].point, cell.sleepers[i].margin)) {
                    out.push_back(cell.sleepers[i].component);
                    cell.sleepers[i] = cell.sleepers.back();
                    cell.sleepers.pop_back();
                    --m_count;
                } else {
                    ++i;
                }
            }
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
    };
    std::vector<Cell> m_cells;
    std::unordered_map<std::uint64_t, std::uint32_t> m_cellByKey;
    std::size_t m_count = 0;
};

} // namespace eng
