#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMesh.h"

namespace eng {

void SkinnedMeshRenderer::DeclareFields(FieldList<SkinnedMeshRenderer>& f) {
    f.Add("mesh", &SkinnedMeshRenderer::mesh);
    f.Add("bones", &SkinnedMeshRenderer::bones);
    f.Add("material", &SkinnedMeshRenderer::material);
    f.Add("color", &SkinnedMeshRenderer::color);
}

bool SkinnedMeshRenderer::BoneToWorld(std::vector<glm::mat4>& out) const {
    out.clear();
    if (!mesh || static_cast<int>(bones.size()) != mesh->BoneCount()) return false;
    for (const Ref<SceneObject>& bone : bones) {
        const SceneObject* object = bone.Get();
        if (object == nullptr) return false;
        out.push_back(object->GetTransform().LocalToWorld());
    }
    return true;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    if (!mesh) return Bounds{GetTransform().Position(), glm::vec3(0.0f)};
    std::vector<glm::mat4> boneToWorld;
    if (!BoneToWorld(boneToWorld))
        return TransformBounds(GetTransform().LocalToWorld(), mesh->Data().mesh.bounds);
    std::vector<glm::mat4> palette;
    ComputeBonePalette(boneToWorld, mesh->Data().bindPoses, palette);
    return SkinnedBounds(mesh->Reach(), palette);
}

void SkinnedMeshRenderer::OnEnable() {
    if (m_registered) return;
    Engine::Get().GetOrCreateSystem<RenderSystem>().Add(this);
    m_registered = true;
}

void SkinnedMeshRenderer::OnDisable() {
    if (!m_registered) return;
    if (Engine::Exists()) {
        if (auto* system = Engine::Get().FindSystem<RenderSystem>()) system->Remove(this);
    }
    m_registered = false;
}

void SkinnedMeshRenderer::OnDestroy() {
    OnDisable();
}

} // namespace eng
