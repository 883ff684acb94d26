/*
 * Does the skinning arithmetic on the CPU, for single vertices and for bounds. ComputeBoneReach
 * boxes, in mesh space, the vertices each bone pulls; SkinnedBounds then places those boxes by the
 * palette from ComputeBonePalette, so bounding a new pose costs one box per bone instead of a pass
 * over the vertices.
 */
#include "engine/render/Skinning.h"

#include <algorithm>

namespace eng {

void ComputeBonePalette(std::span<const glm::mat4> boneToWorld, std::span<const glm::mat4> bindPoses,
                        std::vector<glm::mat4>& palette) {
    const std::size_t count = std::min(boneToWorld.size(), bindPoses.size());
    palette.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        palette[i] = boneToWorld[i] * bindPoses[i];
}

glm::mat4 SkinMatrix(const VertexSkin& skin, std::span<const glm::mat4> palette) {
    glm::mat4 m(0.0f);
    for (int k = 0; k < kMaxBonesPerVertex; ++k) {
        const float w = skin.weights[k];
        if (w == 0.0f) continue;
        // The bone number is not checked here, so the palette must cover each bone that has
        // weight.
        m += palette[skin.bones[static_cast<std::size_t>(k)]] * w;
    }
    return m;
}

glm::vec3 SkinPosition(const VertexSkin& skin, std::span<const glm::mat4> palette,
                       const glm::vec3& position) {
    return glm::vec3(SkinMatrix(skin, palette) * glm::vec4(position, 1.0f));
}

std::vector<BoneReach> ComputeBoneReach(const SkinnedMeshData& data) {
    std::vector<BoneReach> reach(data.bindPoses.size());
    for (std::size_t v = 0; v < data.mesh.vertices.size() && v < data.skin.size(); ++v) {
        const VertexSkin& skin = data.skin[v];
        const glm::vec3& p = data.mesh.vertices[v].position;
        for (int k = 0; k < kMaxBonesPerVertex; ++k) {
            const std::size_t bone = skin.bones[static_cast<std::size_t>(k)];
            if (skin.weights[k] <= 0.0f || bone >= reach.size()) continue;
            BoneReach& r = reach[bone];
            if (r.moves) {
                r.box.Encapsulate(p);
            } else {
                // The first vertex starts a box of no size at itself, so the box encloses vertices
                // only.
                r.box = Bounds{p, glm::vec3(0.0f)};
                r.moves = true;
            }
        }
    }
    return reach;
}

// A skinned vertex is a weighted mean of the places its bones would put it, so with weights that
// sum to one it lies within the box around all the placed boxes. The result may be looser than the
// mesh, and is a default Bounds when no bone moves anything.
Bounds SkinnedBounds(std::span<const BoneReach> reach, std::span<const glm::mat4> palette) {
    Bounds result;
    bool any = false;
    for (std::size_t i = 0; i < reach.size() && i < palette.size(); ++i) {
        if (!reach[i].moves) continue;
        const Bounds placed = TransformBounds(palette[i], reach[i].box);
        if (any) {
            result.Encapsulate(placed);
        } else {
            result = placed;
            any = true;
        }
    }
    return result;
}

} // namespace eng
