#pragma once
// Draws one procedural mesh with a shared material at its object's place.
// Per-renderer overrides (the float "_Override" glow, the colour "_Color")
// go through a PropertyBlock and never touch the material. Renderers with
// the same mesh and material are drawn together in one instanced call.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/render/Bounds.h"
#include "engine/render/MeshShape.h"
#include "engine/render/PropertyBlock.h"

#include <memory>
#include <string>

namespace eng {

class Material;

class MeshRenderer : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    [[nodiscard]] MeshShape Shape() const { return m_shape; }
    void SetShape(MeshShape shape) { m_shape = shape; }
    // The mesh's bounds in its own space.
    [[nodiscard]] const Bounds& LocalBounds() const { return MeshShapeBounds(m_shape); }
    // The world-space box around the mesh as placed now (rotation and scale
    // included).
    [[nodiscard]] Bounds WorldBounds() const;
    // The same for the mesh's body (MeshShapeBodyBounds): a bone piece's
    // capsule without its knobs.
    [[nodiscard]] Bounds WorldBodyBounds() const;

    // The shared material; null draws with the default white material.
    [[nodiscard]] const std::shared_ptr<Material>& SharedMaterial() const { return material; }
    void SetSharedMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

    // Copies this renderer's overrides into `out` (empty when none).
    void GetPropertyBlock(PropertyBlock& out) const { out = m_block; }
    void SetPropertyBlock(const PropertyBlock& block) { m_block = block; }
    [[nodiscard]] const PropertyBlock& Properties() const { return m_block; }

    std::shared_ptr<Material> material;
    // Multiplies the material colour for this renderer only (drawn per
    // instance, so it does not split batches).
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    static void DeclareFields(FieldList<MeshRenderer>& f);

private:
    friend class RenderSystem;

    MeshShape m_shape = MeshShape::Box;
    PropertyBlock m_block;
    bool m_registered = false;
    std::size_t m_renderIndex = 0; // where the render system keeps it, while registered
};

} // namespace eng
