#pragma once
// A top-down picture of a whole level: the road as lanes, its stretches
// shaded by height, the steps and the finish line, food and bystanders, and
// the best run drawn over it with the lanes where leaving it loses. Long
// roads are cut into columns, read left to right, each from top to bottom,
// like the level text.

#include "engine/raster/Raster.h"
#include "game/designer/LevelPlan.h"
#include "game/designer/Winnability.h"

#include <optional>
#include <string>

namespace Game {

struct PreviewCaption {
    std::string title;
    int warnings = 0;
};

// Where things are drawn; public for tests that look at particular pixels.
struct PreviewLayout {
    float laneWidth = 30.0f;
    float rowHeight = 16.0f;
    float margin = 24.0f;
    float header = 104.0f;
    float footer = 66.0f;
    float gutter = 40.0f;
    float side = 58.0f;
    float gap = 22.0f;
    int rowsPerColumn = 1;
    int columns = 1;
    int rowsShown = 1;
    int lanes = 1;

    [[nodiscard]] float ColumnWidth() const { return gutter + laneWidth * static_cast<float>(lanes) + side; }
    // Left edge of the road and top edge of `row`.
    [[nodiscard]] float RoadLeft(int row) const;
    [[nodiscard]] float RowTop(int row) const;
    // A lane of kOnAxis (-1) is the road's axis.
    [[nodiscard]] float LaneCentre(int row, int lane) const {
        if (lane < 0) return RoadLeft(row) + laneWidth * static_cast<float>(lanes) * 0.5f;
        return RoadLeft(row) + laneWidth * (static_cast<float>(lane) + 0.5f);
    }
    [[nodiscard]] float RowCentre(int row) const { return RowTop(row) + rowHeight * 0.5f; }
    [[nodiscard]] int Width() const;
    [[nodiscard]] int Height() const;
};

[[nodiscard]] PreviewLayout LayOutPreview(const LevelPlan& plan);

// Null, with `error`, when the picture would be too large to draw.
[[nodiscard]] std::optional<eng::raster::Raster> DrawLevelPreview(const LevelPlan& plan,
                                                                  const Winnability& result,
                                                                  const PreviewCaption& caption,
                                                                  std::string& error);

} // namespace Game
