#pragma once
// A skinned strip for the skinning tests: `rows` rows of two vertices
// standing on the origin up to `height`, facing -z; bone 0 at the foot holds
// the lower half, bone 1 at half height the upper half, and the middle row
// is shared evenly.

#include "engine/render/SkinnedMeshData.h"

#include <glm/gtc/matrix_transform.hpp>

namespace test_support {

inline eng::SkinnedMeshData MakeSkinnedStrip(int rows = 5, float height = 2.0f) {
    eng::SkinnedMeshData data;
    for (int r = 0; r < rows; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rows - 1);
        const float upper = t < 0.5f ? 0.0f : (t > 0.5f ? 1.0f : 0.5f);
        for (int side = 0; side < 2; ++side) {
            eng::MeshVertex v;
            v.position = {side == 0 ? -0.5f : 0.5f, t * height, 0.0f};
            v.normal = {0.0f, 0.0f, -1.0f};
            data.mesh.vertices.push_back(v);
            eng::VertexSkin skin;
            skin.bones = {0, 1, 0, 0};
            skin.weights = {1.0f - upper, upper, 0.0f, 0.0f};
            data.skin.push_back(skin);
        }
    }
    // Two triangles per row, clockwise seen from -z (see MeshData.h).
    for (int r = 0; r + 1 < rows; ++r) {
        const auto i = static_cast<std::uint16_t>(2 * r);
        data.mesh.indices.insert(data.mesh.indices.end(),
                                 {i, static_cast<std::uint16_t>(i + 2), static_cast<std::uint16_t>(i + 1),
                                  static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2),
                                  static_cast<std::uint16_t>(i + 3)});
    }
    data.bindPoses = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), {0.0f, -0.5f * height, 0.0f})};
    return data;
}

} // namespace test_support
