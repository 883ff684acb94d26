#pragma once
// Draws a skinned mesh whose bones are scene objects: whatever moves their
// transforms (the animator, tweens, code) bends the mesh, in the vertex
// shader, from a bone palette made fresh every frame. Bones are listed in the
// mesh's bone order; bone i's bind pose says where it stood when the mesh
// was modelled. The mesh casts and receives shadows as its material says,
// and its bounds follow the bones.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"
#include "engine/render/PropertyBlock.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <vector>

namespace eng {

class Material;
class SceneObject;
class SkinnedMesh;

class SkinnedMeshRenderer : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    [[nodiscard]] const std::shared_ptr<SkinnedMesh>& SharedMesh() const { return mesh; }
    void SetSharedMesh(std::shared_ptr<SkinnedMesh> m) { mesh = std::move(m); }
    // The shared material; null draws with the default white material.
    [[nodiscard]] const std::shared_ptr<Material>& SharedMaterial() const { return material; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

    void GetPropertyBlock(PropertyBlock& out) const { out = m_block; }
    void SetPropertyBlock(const PropertyBlock& block) { m_block = block; }
    [[nodiscard]] const PropertyBlock& Properties() const { return m_block; }

    // The bones' world matrices now, in the mesh's bone order. False (and
    // nothing drawn) without a mesh, or when a bone is missing or the bone
    // count differs from the mesh's; the first such pose logs a warning.
    [[nodiscard]] bool BoneToWorld(std::vector<glm::mat4>& out) const;
    // The world box around the mesh as the bones pose it now; without a
    // usable pose, the mesh's rest box at this object.
    [[nodiscard]] Bounds WorldBounds() const;

    std::shared_ptr<SkinnedMesh> mesh;
    std::vector<Ref<SceneObject>> bones;
    std::shared_ptr<Material> material;
    // Multiplies the material colour for this renderer only.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    static void DeclareFields(FieldList<SkinnedMeshRenderer>& f);

private:
    PropertyBlock m_block;
    bool m_registered = false;
    mutable bool m_poseWarned = false;
};

} // namespace eng
