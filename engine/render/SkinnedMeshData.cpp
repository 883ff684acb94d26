/*
 * Checks skin data and brings the weights of each vertex to a sum of one. PrepareSkin compares the
 * counts first, since its later loops index by them, then goes through bind poses, triangle
 * indices and weights. Scale factors are gathered in a separate list and applied in a last pass.
 */
#include "engine/render/SkinnedMeshData.h"

#include <cmath>
#include <sstream>

namespace eng {

namespace {

// Returns false so that a check can report and leave in one statement; without an error string the
// message is dropped.
bool Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

// Stream output gives the short form, "0.8", where std::to_string would give "0.800000".
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

bool IsFinite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

} // namespace

bool PrepareSkin(SkinnedMeshData& data, WeightSums sums, std::string* error) {
    const std::size_t vertexCount = data.mesh.vertices.size();
    if (data.skin.size() != vertexCount)
        return Fail(error, std::to_string(vertexCount) + " vertices but " + std::to_string(data.skin.size()) +
                               " skin entries (one per vertex)");
    const std::size_t boneCount = data.bindPoses.size();
    if (boneCount == 0 || boneCount > static_cast<std::size_t>(kMaxSkinBones))
        return Fail(error, std::to_string(boneCount) + " bind poses; a skinned mesh has 1 to " +
                               std::to_string(kMaxSkinBones) + " bones");
    for (std::size_t b = 0; b < boneCount; ++b)
        if (!IsFinite(data.bindPoses[b]))
            return Fail(error, "bind pose " + std::to_string(b) + " is not finite");
    for (std::size_t i = 0; i < data.mesh.indices.size(); ++i)
        if (data.mesh.indices[i] >= vertexCount)
            return Fail(error, "index " + std::to_string(i) + ": vertex " +
                                   std::to_string(data.mesh.indices[i]) + " of " +
                                   std::to_string(vertexCount));

    // Checked in full before anything is scaled, so a refusal changes nothing.
    std::vector<float> scale(vertexCount, 1.0f);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const VertexSkin& s = data.skin[v];
        const std::string where = "vertex " + std::to_string(v) + ": ";
        float sum = 0.0f;
        for (int k = 0; k < kMaxBonesPerVertex; ++k) {
            const float w = s.weights[k];
            // NaN compares false with everything, so the sign test alone would let it through.
            if (!std::isfinite(w) || w < 0.0f) return Fail(error, where + "weight " + Number(w));
            // The bone number of a slot without weight is not checked, as skinning skips such
            // slots.
            if (w > 0.0f && s.bones[static_cast<std::size_t>(k)] >= boneCount)
                return Fail(error, where + "bone " + std::to_string(s.bones[static_cast<std::size_t>(k)]) +
                                       " of " + std::to_string(boneCount));
            sum += w;
        }
        // Refused even under Normalise, as a sum of 0 cannot be scaled to 1.
        if (!(sum > 0.0f)) return Fail(error, where + "no weight on any bone");
        if (std::abs(sum - 1.0f) <= kWeightSumTolerance) continue;
        if (sums == WeightSums::Refuse)
            return Fail(error, where + "weights sum to " + Number(sum) + ", not 1");
        // Weights 0.5 and 0.3 sum to 0.8, so the factor is 1.25 and they become 0.625 and 0.375.
        scale[v] = 1.0f / sum;
    }
    for (std::size_t v = 0; v < vertexCount; ++v)
        if (scale[v] != 1.0f) data.skin[v].weights *= scale[v];
    return true;
}

} // namespace eng
