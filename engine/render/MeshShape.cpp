#include "engine/render/MeshShape.h"

#include "engine/render/MeshData.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace eng {

namespace {
constexpr const char* kNames[MeshShapeCount] = {"Box",  "Cylinder",  "Sphere",  "Capsule",
                                                "Quad", "ThighBone", "CalfBone"};

// A bone piece: the capsule with a knob (a sphere scaled by `knobScale`) at
// x = +-0.32, y = +-0.88, as the pieces were once built of five renderers.
struct BonePiece {
    glm::vec3 knobScale;
};
constexpr float kKnobX = 0.32f;
constexpr float kKnobY = 0.88f;
BonePiece BonePieceOf(MeshShape shape) {
    return shape == MeshShape::ThighBone ? BonePiece{{1.026f, 1.311f, 1.026f}}
                                         : BonePiece{{1.08f, 1.2f, 1.08f}};
}
bool IsBonePiece(MeshShape shape) {
    return shape == MeshShape::ThighBone || shape == MeshShape::CalfBone;
}
// How much larger the knobs' curves are than the capsule's (radius 0.5 in
// mesh units, as DetailLimit assumes).
float KnobCurveFactor(MeshShape shape) {
    const glm::vec3 s = BonePieceOf(shape).knobScale;
    return std::max({s.x, s.y, s.z, 1.0f});
}

// Per level of detail: segments around the axis, sphere rings pole to
// pole, capsule rings per hemisphere. Below level 0 the rings match the
// segments (a sphere's rings step over half a turn, a capsule's over a
// quarter turn per hemisphere), so that both curves reach their half-pixel
// limit at the same size; segments come in multiples of four, so that every
// level reaches out to the same bounds. The coarsest level serves objects a
// pixel or two across, the far ones of a long road.
constexpr int kSegments[MeshDetailCount] = {24, 12, 8, 4};
constexpr int kSphereRings[MeshDetailCount] = {16, 6, 4, 2};
constexpr int kCapsuleRings[MeshDetailCount] = {8, 3, 2, 1};
// The outline may be this far inside the true one, in pixels.
constexpr float kOutlineTolerancePixels = 0.5f;
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

int ClampDetail(int detail) {
    return std::clamp(detail, 0, MeshDetailCount - 1);
}

// A circle drawn as an inscribed polygon of `sides` sides is at most
// r (1 - cos(pi / sides)) inside the true circle. An ellipse, a circle
// squeezed along one axis, is no further inside than its larger circle.
float MaxRadiusForSides(int sides) {
    return kOutlineTolerancePixels / (1.0f - std::cos(glm::pi<float>() / static_cast<float>(sides)));
}
} // namespace

bool HasCoarserDetail(MeshShape shape) {
    return shape == MeshShape::Cylinder || shape == MeshShape::Sphere || shape == MeshShape::Capsule ||
           IsBonePiece(shape);
}

DetailLimit MeshDetailLimit(MeshShape shape, int detail) {
    detail = ClampDetail(detail);
    if (detail == 0 || !HasCoarserDetail(shape)) return {kNoLimit, kNoLimit};
    const float across = MaxRadiusForSides(kSegments[detail]);
    // Along the axis: a sphere's rings step over half a turn, a capsule's
    // over a quarter turn per hemisphere; a cylinder's side is straight.
    switch (shape) {
    case MeshShape::Sphere:
        return {across, MaxRadiusForSides(2 * kSphereRings[detail])};
    case MeshShape::Capsule:
        return {across, MaxRadiusForSides(4 * kCapsuleRings[detail])};
    case MeshShape::ThighBone:
    case MeshShape::CalfBone: {
        // The knobs' curves are the larger ones; the coarser of the two
        // ring counts limits along the axis.
        const float factor = KnobCurveFactor(shape);
        const float along = std::min(MaxRadiusForSides(4 * kCapsuleRings[detail]),
                                     MaxRadiusForSides(2 * kSphereRings[detail]));
        return {across / factor, along / factor};
    }
    default:
        return {across, kNoLimit};
    }
}

std::optional<MeshShape> MeshShapeFromName(std::string_view name) {
    for (int i = 0; i < MeshShapeCount; ++i) {
        if (name == kNames[i]) return static_cast<MeshShape>(i);
    }
    return std::nullopt;
}

const char* MeshShapeName(MeshShape shape) {
    return kNames[static_cast<int>(shape)];
}

MeshData MakeMeshData(MeshShape shape, int detail) {
    const auto d = static_cast<std::size_t>(ClampDetail(detail));
    switch (shape) {
    case MeshShape::Box:
        return MakeBoxMesh();
    case MeshShape::Cylinder:
        return MakeCylinderMesh(kSegments[d]);
    case MeshShape::Sphere:
        return MakeSphereMesh(kSegments[d], kSphereRings[d]);
    case MeshShape::Capsule:
        return MakeCapsuleMesh(kSegments[d], kCapsuleRings[d]);
    case MeshShape::Quad:
        return MakeQuadMesh();
    case MeshShape::ThighBone:
    case MeshShape::CalfBone: {
        MeshData mesh = MakeCapsuleMesh(kSegments[d], kCapsuleRings[d]);
        const MeshData knob = MakeSphereMesh(kSegments[d], kSphereRings[d]);
        for (float x : {-kKnobX, kKnobX})
            for (float y : {kKnobY, -kKnobY})
                AppendScaled(mesh, knob, {x, y, 0.0f}, BonePieceOf(shape).knobScale);
        return mesh;
    }
    }
    return MakeBoxMesh();
}

const Bounds& MeshShapeBodyBounds(MeshShape shape) {
    return IsBonePiece(shape) ? MeshShapeBounds(MeshShape::Capsule) : MeshShapeBounds(shape);
}

const Bounds& MeshShapeBounds(MeshShape shape) {
    static const std::array<Bounds, MeshShapeCount> bounds = [] {
        std::array<Bounds, MeshShapeCount> b{};
        for (int i = 0; i < MeshShapeCount; ++i)
            b[static_cast<std::size_t>(i)] = MakeMeshData(static_cast<MeshShape>(i)).bounds;
        return b;
    }();
    return bounds[static_cast<std::size_t>(shape)];
}

} // namespace eng
