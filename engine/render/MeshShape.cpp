#include "engine/render/MeshShape.h"

#include "engine/render/MeshData.h"

#include <array>

namespace eng {

namespace {
constexpr const char* kNames[MeshShapeCount] = {"Box", "Cylinder", "Sphere", "Capsule", "Quad"};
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

MeshData MakeMeshData(MeshShape shape) {
    switch (shape) {
    case MeshShape::Box:
        return MakeBoxMesh();
    case MeshShape::Cylinder:
        return MakeCylinderMesh();
    case MeshShape::Sphere:
        return MakeSphereMesh();
    case MeshShape::Capsule:
        return MakeCapsuleMesh();
    case MeshShape::Quad:
        return MakeQuadMesh();
    }
    return MakeBoxMesh();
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
