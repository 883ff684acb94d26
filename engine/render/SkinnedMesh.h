#pragma once
// A skinned mesh shared by the renderers that draw it: the checked vertex,
// weight and bind-pose data, the box each bone moves (for bounds), and the
// GPU copy, uploaded by the first frame that draws it. Built in code with
// Create, or loaded from a JSON mesh asset (see SkinnedMeshAsset.h).

#include "engine/core/Asset.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshData.h"
#include "engine/render/Skinning.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class SkinnedMesh : public Asset {
public:
    [[nodiscard]] std::string TypeName() const override { return "SkinnedMesh"; }

    // Checks and prepares `data` (see PrepareSkin); null with `error` when
    // the data is refused. Recomputes the mesh's rest bounds.
    [[nodiscard]] static std::shared_ptr<SkinnedMesh> Create(SkinnedMeshData data, WeightSums sums,
                                                             std::string* error);

    [[nodiscard]] const SkinnedMeshData& Data() const { return m_data; }
    [[nodiscard]] int BoneCount() const { return static_cast<int>(m_data.bindPoses.size()); }
    [[nodiscard]] const std::vector<BoneReach>& Reach() const { return m_reach; }

    // The GPU copy (needs a current GL context); null when the upload failed.
    [[nodiscard]] const Mesh* GpuMesh() const;

private:
    SkinnedMeshData m_data;
    std::vector<BoneReach> m_reach;
    mutable Mesh m_gpu;
    mutable bool m_uploadTried = false;
};

} // namespace eng
