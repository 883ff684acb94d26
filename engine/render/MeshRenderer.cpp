/*
 * Lets a renderer choose its mesh by name, report its world-space boxes and join or leave the
 * render system. The m_registered flag pairs each Add with one removal, however often the enable
 * and disable hooks run.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace eng {

namespace {
// "Box, Cylinder, ... or FoodBone": every name a template may give.
std::string KnownShapeNames() {
    std::string names;
    for (int i = 0; i < MeshShapeCount; ++i) {
        // With eight names, indices 1 to 6 get a comma before them and index 7 gets " or ".
        if (i > 0) names += i + 1 == MeshShapeCount ? " or " : ", ";
        names += MeshShapeName(static_cast<MeshShape>(i));
    }
    return names;
}
} // namespace

void MeshRenderer::DeclareFields(FieldList<MeshRenderer>& f) {
    f.AddProperty<std::string>(
        "mesh", [](const MeshRenderer& r) { return std::string(MeshShapeName(r.m_shape)); },
        [](MeshRenderer& r, const std::string& name) {
            const auto shape = MeshShapeFromName(name);
            // Throws before m_shape is assigned, so an unknown name leaves the shape as it was.
            if (!shape) throw EngineError("unknown mesh '" + name + "' (" + KnownShapeNames() + ")");
            r.m_shape = *shape;
        });
    f.Add("material", &MeshRenderer::material);
    f.Add("color", &MeshRenderer::color);
}

Bounds MeshRenderer::WorldBounds() const {
    return TransformBounds(GetTransform().LocalToWorld(), LocalBounds());
}

Bounds MeshRenderer::WorldBodyBounds() const {
    return TransformBounds(GetTransform().LocalToWorld(), MeshShapeBodyBounds(m_shape));
}

void MeshRenderer::OnEnable() {
    if (m_registered) return;
    Engine::Get().GetOrCreateSystem<RenderSystem>().Add(this);
    m_registered = true;
}

void MeshRenderer::OnDisable() {
    if (!m_registered) return;
    // The engine may already be gone here, so it is checked before Get; FindSystem is used because
    // leaving should not create a render system.
    if (Engine::Exists()) {
        if (auto* system = Engine::Get().FindSystem<RenderSystem>()) system->Remove(this);
    }
    m_registered = false;
}

// Covers destruction without a disable first; after one, the flag makes this return at once.
void MeshRenderer::OnDestroy() {
    OnDisable();
}

} // namespace eng
