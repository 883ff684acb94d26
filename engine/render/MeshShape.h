#pragma once
// The procedural meshes by name, as templates refer to them ("Box",
// "Cylinder", "Sphere", "Capsule", "Quad"), with their local bounds known
// without a GL context.

#include "engine/render/Bounds.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Quad };
constexpr int MeshShapeCount = 5;

[[nodiscard]] std::optional<MeshShape> MeshShapeFromName(std::string_view name);
[[nodiscard]] const char* MeshShapeName(MeshShape shape);
[[nodiscard]] const Bounds& MeshShapeBounds(MeshShape shape);

// Levels of detail: 0 is the full mesh; the curved shapes (cylinder,
// sphere, capsule) also come with fewer segments at levels 1 and 2 for
// objects that cover few pixels.
constexpr int MeshDetailCount = 3;
[[nodiscard]] bool HasCoarserDetail(MeshShape shape);

struct MeshData;
[[nodiscard]] MeshData MakeMeshData(MeshShape shape, int detail = 0);

// The largest radius on screen, in pixels, at which level `detail` of the
// shape still draws within half a pixel of its true outline (infinite for
// level 0 and for shapes without coarser levels).
[[nodiscard]] float MeshDetailMaxRadiusPixels(MeshShape shape, int detail);

} // namespace eng
