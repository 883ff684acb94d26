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

struct MeshData;
[[nodiscard]] MeshData MakeMeshData(MeshShape shape);

} // namespace eng
