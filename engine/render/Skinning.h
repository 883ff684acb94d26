#pragma once
// The skinning maths on the CPU, as the vertex shader does it: the bone
// palette of a frame, where a vertex lands, and a box that holds the skinned
// mesh whatever the pose.

#include "engine/render/Bounds.h"
#include "engine/render/SkinnedMeshData.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <span>
#include <vector>

namespace eng {

// palette[i] = boneToWorld[i] * bindPoses[i]: mesh space to world space as
// bone i moves it. Both spans have the same length.
void ComputeBonePalette(std::span<const glm::mat4> boneToWorld, std::span<const glm::mat4> bindPoses,
                        std::vector<glm::mat4>& palette);

// The weighted sum of the vertex's bone matrices (weights summing to one).
[[nodiscard]] glm::mat4 SkinMatrix(const VertexSkin& skin, std::span<const glm::mat4> palette);
[[nodiscard]] glm::vec3 SkinPosition(const VertexSkin& skin, std::span<const glm::mat4> palette,
                                     const glm::vec3& position);

// Per bone, the mesh-space box of the vertices it moves (weight above zero);
// empty boxes (centre and extents zero, `moves` false) for bones that move none.
struct BoneReach {
    Bounds box;
    bool moves = false;
};
[[nodiscard]] std::vector<BoneReach> ComputeBoneReach(const SkinnedMeshData& data);

// A world box holding every skinned vertex: a skinned vertex is a weighted
// average of its positions under each of its bones, so it lies within the
// union of each bone's box as that bone places it.
[[nodiscard]] Bounds SkinnedBounds(std::span<const BoneReach> reach, std::span<const glm::mat4> palette);

} // namespace eng
