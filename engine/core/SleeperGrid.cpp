#include "engine/core/SleeperGrid.h"

#include <algorithm>

namespace eng {
namespace {
// Cell coordinates of 21 bits each (points beyond about a million cells
// share the outermost cells, which only makes those cells larger).
std::int64_t CellCoordinate(float value, float size) {
    const float cell = std::floor(value / size);
    constexpr float kLimit = (1 << 20) - 1;
    if (!(cell > -kLimit)) return -static_cast<std::int64_t>(kLimit);
    if (!(cell < kLimit)) return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(cell);
}
} // namespace

std::uint32_t SleeperGrid::Add(Component* component, const Vec3& point, float margin) {
    const std::int64_t x = CellCoordinate(point.x, kCellSize);
    const std::int64_t y = CellCoordinate(point.y, kCellSize);
    const std::int64_t z = CellCoordinate(point.z, kCellSize);
    const auto bits = [](std::int64_t c) { return static_cast<std::uint64_t>(c + (1 << 20)) & 0x1FFFFFu; };
    const std::uint64_t key = bits(x) << 42 | bits(y) << 21 | bits(z);
    if (m_cells.empty()) {
        // Room for a level's cells at once: cells are made as the camera
        // moves on, in frames that should not allocate.
        m_cells.reserve(kCellsAtFirst);
        m_cellByKey.reserve(kCellsAtFirst);
    }
    auto [it, added] = m_cellByKey.try_emplace(key, static_cast<std::uint32_t>(m_cells.size()));
    if (added) {
        Cell cell;
        cell.min = Vec3(point);
        cell.max = Vec3(point);
        cell.sleepers.reserve(kSleepersAtFirst);
        m_cells.push_back(std::move(cell));
    }
    Cell& cell = m_cells[it->second];
    if (cell.sleepers.empty()) {
        cell.min = point;
        cell.max = point;
        cell.maxMargin = margin;
    }
    // The box of the points themselves: exact, whatever the cell size.
    cell.min = glm::min(cell.min, point);
    cell.max = glm::max(cell.max, point);
    cell.maxMargin = std::max(cell.maxMargin, margin);
    cell.sleepers.push_back(Sleeper{component, point, margin});
    cell.quiet = false; // the newcomer may be nearer than those before

    ++m_count;
    ++m_adds;
    return it->second;
}

void SleeperGrid::Remove(Component* component, std::uint32_t cellIndex) {
    if (cellIndex >= m_cells.size()) return;
    auto& sleepers = m_cells[cellIndex].sleepers;
    auto it = std::find_if(sleepers.begin(), sleepers.end(),
                           [component](const Sleeper& s) { return s.component == component; });
    if (it == sleepers.end()) return;
    *it = sleepers.back();
    sleepers.pop_back();
    --m_count;
}

void SleeperGrid::TakeAll(std::vector<Component*>& out) {
    for (Cell& cell : m_cells) {
        for (const Sleeper& s : cell.sleepers)
            out.push_back(s.component);
        cell.sleepers.clear();
    }
    m_count = 0;
}

void SleeperGrid::Clear() {
    m_cells.clear();
    m_cellByKey.clear();
    m_count = 0;
}

} // namespace eng
