#pragma once
// A mesh whose vertices follow bones: up to four bone weights per vertex and,
// per bone, its bind pose (the matrix from mesh space into the bone's own
// space as the mesh was modelled). A vertex drawn with bones placed at
// `boneToWorld` lands at sum_i weight_i * boneToWorld[bone_i] * bindPose[bone_i]
// * position (see Skinning.h).

#include "engine/render/MeshData.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

constexpr int kMaxBonesPerVertex = 4;
// The most bones one skinned mesh may have: the size of the shaders' bone
// palette (32 matrices take 128 of the 256 vertex uniform vectors that every
// OpenGL ES 3.0 device has).
constexpr int kMaxSkinBones = 32;

struct VertexSkin {
    // Bone numbers (indices into the bind poses); unused slots weigh 0.
    std::array<std::uint8_t, kMaxBonesPerVertex> bones{0, 0, 0, 0};
    glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SkinnedMeshData {
    MeshData mesh;
    std::vector<VertexSkin> skin; // one per vertex of `mesh`
    std::vector<glm::mat4> bindPoses;
};

// Weights that do not add up to one (beyond rounding): scaled so they do, or
// refused.
enum class WeightSums { Normalise, Refuse };

// How far a weight sum may be from one and still count as one.
constexpr float kWeightSumTolerance = 1e-3f;

// Checks `data` and scales weights per `sums`: one skin entry per vertex,
// 1 to kMaxSkinBones finite bind poses, bone numbers below the bone count,
// weights finite, not negative and not all zero, and triangle indices within
// the vertices. On a fault returns false with `error` naming the place
// ("vertex 7: ...") and leaves `data` as it was.
[[nodiscard]] bool PrepareSkin(SkinnedMeshData& data, WeightSums sums, std::string* error);

} // namespace eng
