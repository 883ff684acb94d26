/*
 * Turns checked skin data into a shareable mesh and makes its GPU copy on the first request for
 * it.
 */
#include "engine/render/SkinnedMesh.h"

#include <utility>

namespace eng {

std::shared_ptr<SkinnedMesh> SkinnedMesh::Create(SkinnedMeshData data, WeightSums sums, std::string* error) {
    if (data.mesh.vertices.empty() || data.mesh.indices.empty()) {
        if (error != nullptr) *error = "a skinned mesh needs vertices and triangles";
        return nullptr;
    }
    if (!PrepareSkin(data, sums, error)) return nullptr;
    data.mesh.ComputeBounds();
    auto mesh = std::make_shared<SkinnedMesh>();
    // Has to come before the move on the next line, which takes the vertices away from data.
    mesh->m_reach = ComputeBoneReach(data);
    mesh->m_data = std::move(data);
    return mesh;
}

const Mesh* SkinnedMesh::GpuMesh() const {
    if (!m_uploadTried) {
        // Set before the upload is tried, so a failed one is not repeated by later calls.
        m_uploadTried = true;
        m_gpu.name = path.empty() ? "skinned mesh" : path;
        if (!m_gpu.UploadSkinned(m_data.mesh, m_data.skin)) return nullptr;
    }
    return m_gpu.IsUploaded() ? &m_gpu : nullptr;
}

} // namespace eng
