#pragma once
// The procedural meshes by name, as templates refer to them ("Box",
// "Cylinder", "Sphere", "Capsule", "Quad", the game's two leg pieces
// "ThighBone" and "CalfBone", and its food "FoodBone": each a capsule with a
// round knob at each corner of its ends, one mesh instead of five), with
// their local bounds known without a GL context.

#include "engine/render/Bounds.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Quad, ThighBone, CalfBone, FoodBone };
constexpr int MeshShapeCount = 8;

[[nodiscard]] std::optional<MeshShape> MeshShapeFromName(std::string_view name);
[[nodiscard]] const char* MeshShapeName(MeshShape shape);
[[nodiscard]] const Bounds& MeshShapeBounds(MeshShape shape);
// The bounds of the shape's body: for a leg piece its capsule, without the
// knobs that reach past its ends (a chain of pieces is laid out by it); for
// the other shapes their bounds.
[[nodiscard]] const Bounds& MeshShapeBodyBounds(MeshShape shape);

// Levels of detail: 0 is the full mesh; the curved shapes (all but the box
// and the quad) also come with fewer segments at levels 1 to 3 for
// objects that cover few pixels.
constexpr int MeshDetailCount = 4;
[[nodiscard]] bool HasCoarserDetail(MeshShape shape);

struct MeshData;
[[nodiscard]] MeshData MakeMeshData(MeshShape shape, int detail = 0);

// The largest radii on screen, in pixels, at which a level of detail still
// draws within half a pixel of the true outline (the legs' bone pieces:
// a pixel); infinite where the level cuts no corner there.
struct DetailLimit {
    // For the circles around the shape's axis (their radius: half the larger
    // scale across the axis).
    float acrossPixels;
    // For the curves along the axis: the meridians of a sphere and of a
    // capsule's round ends (their radius: at most half the largest scale).
    float alongPixels;
};
// Infinite for level 0 and for shapes without coarser levels.
[[nodiscard]] DetailLimit MeshDetailLimit(MeshShape shape, int detail);

} // namespace eng
