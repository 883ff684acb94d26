#include "engine/render/MeshShape.h"

#include "engine/render/MeshData.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace eng {

namespace {
constexpr const char* kNames[MeshShapeCount] = {"Box",  "Cylinder",  "Sphere",   "Capsule",
                                                "Quad", "ThighBone", "CalfBone", "FoodBone"};

// A bone: the capsule with a knob (a sphere scaled by `knobScale`) at
// x = +-knobX, y = +-knobY in the capsule's frame, as the bones were once
// built of five renderers. The food bone's capsule lay on its side (a
// quarter turn about z) among upright knobs: in the capsule's frame its
// knobs are turned a quarter back.
struct BoneLayout {
    float knobX;
    float knobY;
    glm::vec3 knobScale;
    bool knobsQuarterTurned;
};
// The food bone as it was built, around its capsule's centre: the capsule
// scaled by kFoodShaft and turned a quarter about z, knobs of diameter
// kFoodKnob at x = +-kFoodKnobAlong, y = +-kFoodKnobAcross.
const glm::vec3 kFoodShaft{0.17f, 0.3f, 0.17f};
constexpr float kFoodKnob = 0.22f;
constexpr float kFoodKnobAlong = 0.34f;
constexpr float kFoodKnobAcross = 0.075f;
BoneLayout BoneLayoutOf(MeshShape shape) {
    switch (shape) {
    case MeshShape::ThighBone:
        return {0.32f, 0.88f, {1.026f, 1.311f, 1.026f}, false};
    case MeshShape::CalfBone:
        return {0.32f, 0.88f, {1.08f, 1.2f, 1.08f}, false};
    default: // the quarter turn takes the bone's x to the capsule's y
        return {kFoodKnobAcross / kFoodShaft.x, kFoodKnobAlong / kFoodShaft.y, kFoodKnob / kFoodShaft, true};
    }
}
bool IsBonePiece(MeshShape shape) {
    return shape == MeshShape::ThighBone || shape == MeshShape::CalfBone;
}
bool IsBone(MeshShape shape) {
    return IsBonePiece(shape) || shape == MeshShape::FoodBone;
}
// How much larger the knobs' curves are than the capsule's (radius 0.5 in
// mesh units, as DetailLimit assumes).
float KnobCurveFactor(MeshShape shape) {
    const glm::vec3 s = BoneLayoutOf(shape).knobScale;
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
// The legs' bone pieces may be a pixel inside: a leg is a column of
// hundreds of them, so the coarser levels then halve a frame's triangles and
// pixels shaded at their edges, and differ from the full mesh only in a
// seam along the legs' outlines (under 1 % of a frame's pixels).
constexpr float kBonePieceTolerancePixels = 1.0f;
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

// A quarter turn back about z: (x, y) -> (y, -x).
glm::vec3 QuarterTurnBack(const glm::vec3& v) {
    return {v.y, -v.x, v.z};
}

MeshData MakeBoneMesh(const BoneLayout& bone, int segments, int sphereRings, int capsuleRings) {
    MeshData mesh = MakeCapsuleMesh(segments, capsuleRings);
    MeshData knob = MakeSphereMesh(segments, sphereRings);
    if (bone.knobsQuarterTurned) {
        for (MeshVertex& v : knob.vertices) {
            v.position = QuarterTurnBack(v.position);
            v.normal = QuarterTurnBack(v.normal);
        }
    }
    for (float x : {-bone.knobX, bone.knobX})
        for (float y : {bone.knobY, -bone.knobY})
            AppendScaled(mesh, knob, {x, y, 0.0f}, bone.knobScale);
    return mesh;
}
} // namespace

bool HasCoarserDetail(MeshShape shape) {
    return shape == MeshShape::Cylinder || shape == MeshShape::Sphere || shape == MeshShape::Capsule ||
           IsBone(shape);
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
    case MeshShape::CalfBone:
    case MeshShape::FoodBone: {
        // The knobs' curves are the larger ones; the coarser of the two
        // ring counts limits along the axis. The legs' pieces may stray
        // further.
        const float factor =
            KnobCurveFactor(shape) *
            (IsBonePiece(shape) ? kOutlineTolerancePixels / kBonePieceTolerancePixels : 1.0f);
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
    case MeshShape::CalfBone:
    case MeshShape::FoodBone:
        return MakeBoneMesh(BoneLayoutOf(shape), kSegments[d], kSphereRings[d], kCapsuleRings[d]);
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
