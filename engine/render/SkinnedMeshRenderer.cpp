/*
 * Gives the pose and bounds of a mesh bent by scene objects, and keeps the component listed with
 * the RenderSystem while it is enabled. BoneToWorld reads the bones' transforms afresh on each
 * call, and WorldBounds combines them with the bind poses into a palette that places the box of
 * each bone. m_registered pairs each Add with one Remove.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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
    if (!mesh) return false;
    // Doubles as the failure flag: once it holds text, the loop stops.
    std::string problem;
    if (static_cast<int>(bones.size()) != mesh->BoneCount()) {
        problem = std::to_string(bones.size()) + " bones for a mesh of " + std::to_string(mesh->BoneCount());
    } else {
        for (std::size_t i = 0; i < bones.size() && problem.empty(); ++i) {
            if (const SceneObject* object = bones[i].Get())
                out.push_back(object->GetTransform().LocalToWorld());
            else
                problem = "bone " + std::to_string(i) + " is missing";
        }
    }
    if (problem.empty()) return true;
    if (!m_poseWarned) {
        m_poseWarned = true;
        Log::Warning("SkinnedMeshRenderer on '" + Object().Name() + "': " + problem + "; it is not drawn");
    }
    // Drops the matrices gathered before the missing bone, so a failed call leaves no partial
    // pose.
    out.clear();
    return false;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    if (!mesh) return Bounds{GetTransform().Position(), glm::vec3(0.0f)};
    std::vector<glm::mat4> boneToWorld;
    if (!BoneToWorld(boneToWorld))
        return TransformBounds(GetTransform().LocalToWorld(), mesh->Data().mesh.bounds);
    std::vector<glm::mat4> palette;
    ComputeBonePalette(boneToWorld, mesh->Data().bindPoses, palette);
    // This object's own transform plays no part here, because the palette already leads from mesh
    // space to world space.
    return SkinnedBounds(mesh->Reach(), palette);
}

void SkinnedMeshRenderer::OnEnable() {
    if (m_registered) return;
    Engine::Get().GetOrCreateSystem<RenderSystem>().Add(this);
    m_registered = true;
}

void SkinnedMeshRenderer::OnDisable() {
    if (!m_registered) return;
    // The engine or its render system may be gone by now, so neither is created just to remove
    // this.
    if (Engine::Exists()) {
        if (auto* system = Engine::Get().FindSystem<RenderSystem>()) system->Remove(this);
    }
    m_registered = false;
}

// Does nothing more if OnDisable has already run.
void SkinnedMeshRenderer::OnDestroy() {
    OnDisable();
}

} // namespace eng
