/*
 * Gathers the registered scene components and turns them into one frame. The lists hold plain
 * pointers without ownership, so a component must be removed before it is destroyed. SetOutput has
 * to succeed before Render draws, and its first call builds the GL side and uploads the built-in
 * meshes. Each frame AfterLateUpdate tells the engine what the camera can see; Render then submits
 * meshes, skinned meshes and particles, and draws them with the first registered camera and light.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DefaultFont.h"
#include "engine/render/Light.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

RenderSystem::RenderSystem() {
    m_renderers.reserve(1024);
    m_cameras.reserve(4);
    m_lights.reserve(4);
    m_particleSystems.reserve(64);
    m_boneToWorld.reserve(kMaxSkinBones);
    m_palette.reserve(kMaxSkinBones);
}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::InitGraphics(std::string* error) {
    if (m_graphicsReady) return true;
    std::string detail;
    if (!m_scene.Init(&detail) || !m_ui.Init(&detail)) {
        if (error != nullptr) *error = detail;
        return false;
    }
    for (int i = 0; i < MeshShapeCount; ++i) {
        const auto shape = static_cast<MeshShape>(i);
        Mesh* finer = &m_meshes[static_cast<std::size_t>(i)];
        finer->name = MeshShapeName(shape);
        // A copy, because `finer` moves down the chain below and the coarser names are all built
        // from the shape's own name.
        const std::string shapeName = finer->name;
        if (!finer->Upload(MakeMeshData(shape))) {
            if (error != nullptr) *error = "cannot upload mesh " + finer->name;
            return false;
        }
        if (!HasCoarserDetail(shape)) continue;
        // Each level hands over to the next one below the size the next one still draws well.
        for (int level = 1; level < MeshDetailCount; ++level) {
            // Level 0 lives in m_meshes, so level 1 is at index 0 here.
            Mesh& coarser = m_coarserMeshes[static_cast<std::size_t>(i)][static_cast<std::size_t>(level - 1)];
            coarser.name = shapeName + " (detail " + std::to_string(level) + ")";
            if (!coarser.Upload(MakeMeshData(shape, level))) {
                if (error != nullptr) *error = "cannot upload mesh " + coarser.name;
                return false;
            }
            // Links the levels into a chain by address. Both arrays are members of fixed size, so
            // the pointers hold for as long as this system lives.
            finer->SetCoarser(&coarser, MeshDetailLimit(shape, level));
            finer = &coarser;
        }
    }
    if (const FontAtlas* font = DefaultFont()) {
        // A failed font upload only costs the texts; the rest of the graphics still starts.
        if (!m_ui.SetFont(*font))
            Log::Warning("render: the font atlas could not be uploaded; texts stay hidden");
    }
    m_graphicsReady = true;
    return true;
}

bool RenderSystem::SetOutput(unsigned framebuffer, int width, int height, std::string* error) {
    if (!m_graphicsReady) {
        if (m_graphicsFailed) {
            if (error != nullptr) *error = "graphics failed to start earlier";
            return false;
        }
        std::string detail;
        if (!InitGraphics(&detail)) {
            // Remembered so that a host calling again gets the short error at once, without
            // another attempt and another log entry.
            m_graphicsFailed = true;
            Log::Error("render: " + detail);
            if (error != nullptr) *error = detail;
            return false;
        }
    }
    m_framebuffer = framebuffer;
    m_size = {width, height};
    // An empty size is stored but counts as no output: the call returns false and leaves `error`
    // untouched, though the graphics may be ready.
    m_hasOutput = width > 0 && height > 0;
    return m_hasOutput;
}

// Gaps are closed once they fill more than half of the list, for instance at 501 of 1000 slots, so
// the cost of moving the rest is spread over many removals. This must come before the index is
// taken, since closing gaps renumbers the renderers.
void RenderSystem::Add(MeshRenderer* r) {
    // Headless runs never draw: gaps are closed here too, before they outnumber the renderers.
    if (m_removedRenderers > m_renderers.size() / 2) CloseRendererGaps();
    r->m_renderIndex = m_renderers.size();
    m_renderers.push_back(r);
}

void RenderSystem::Remove(MeshRenderer* r) {
    // A renderer that was never added or is already removed does not match its slot and is
    // ignored. So each gap is counted once, which RendererCount relies on.
    if (r->m_renderIndex >= m_renderers.size() || m_renderers[r->m_renderIndex] != r) return;
    m_renderers[r->m_renderIndex] = nullptr;
    ++m_removedRenderers;
}

// Compacts in place and keeps the drawing order; the write position never passes the read
// position. A, null, B becomes A, B, and B's index changes from 2 to 1. The stored indices must
// follow, or Remove would no longer find its renderer.
void RenderSystem::CloseRendererGaps() {
    if (m_removedRenderers == 0) return;
    std::size_t kept = 0;
    for (MeshRenderer* r : m_renderers) {
        if (r == nullptr) continue;
        r->m_renderIndex = kept;
        m_renderers[kept++] = r;
    }
    m_renderers.resize(kept);
    m_removedRenderers = 0;
}

void RenderSystem::SubmitSkinned(const SkinnedMeshRenderer& r) {
    const SkinnedMesh* mesh = r.SharedMesh().get();
    // The pose goes into a scratch vector shared by all skinned renderers; if none can be had,
    // this one is skipped for the frame.
    if (mesh == nullptr || !r.BoneToWorld(m_boneToWorld)) return;
    const Mesh* gpu = mesh->GpuMesh();
    if (gpu == nullptr) return;
    ComputeBonePalette(m_boneToWorld, mesh->Data().bindPoses, m_palette);
    const Material& material = r.SharedMaterial() ? *r.SharedMaterial() : m_defaultMaterial;
    const PropertyBlock& block = r.Properties();
    // The override multiplies the renderer's colour, and white stands in when there is none: 0.5
    // with an override of 0.5 gives 0.25.
    const glm::vec4 tint = r.color.ToVec4() * block.GetColor(ShaderProperty::ColorId(), glm::vec4(1.0f));
    const float glow = block.GetFloat(ShaderProperty::OverrideId(), 0.0f);
    // The bounds are computed from the current palette, so they follow the pose.
    m_scene.SubmitSkinned(*gpu, material, m_palette, SkinnedBounds(mesh->Reach(), m_palette), tint, glow);
}

void RenderSystem::AfterLateUpdate() {
    // The camera has moved for this frame: what it can see is known.
    Camera* camera = MainCamera();
    if (camera != nullptr && camera->IsActiveAndEnabled())
        Engine::Get().SetViewRange(camera->GetTransform().Position(), camera->farClip,
                                   camera->GetTransform().Forward());
    else
        Engine::Get().ClearViewRange();
}

void RenderSystem::Render() {
    // The loop below dereferences each entry without a null check, so the gaps have to be gone by
    // then. Done before the output check, it also serves frames that draw nothing.
    CloseRendererGaps();
    m_stats.Reset();
    if (!HasOutput()) return;
    m_scene.BeginFrame();
    for (const MeshRenderer* r : m_renderers) {
        const Mesh& mesh = m_meshes[static_cast<std::size_t>(r->Shape())];
        const Material& material = r->SharedMaterial() ? *r->SharedMaterial() : m_defaultMaterial;
        const PropertyBlock& block = r->Properties();
        const glm::vec4 tint = r->color.ToVec4() * block.GetColor(ShaderProperty::ColorId(), glm::vec4(1.0f));
        const float glow = block.GetFloat(ShaderProperty::OverrideId(), 0.0f);
        m_scene.Submit(mesh, material, r->GetTransform().LocalToWorld(), tint, glow);
    }
    for (const SkinnedMeshRenderer* r : m_skinnedRenderers)
        SubmitSkinned(*r);
    for (const ParticleSystem* p : m_particleSystems)
        m_scene.SubmitParticles(p->Emitter());

    // The camera is looked up only after everything was submitted, which is why the branch without
    // one begins the frame a second time.
    const Camera* camera = MainCamera();
    CameraView view;
    if (camera != nullptr) {
        view = camera->View();
    } else {
        // Nothing to look through: a plain background behind the UI.
        view.clearMode = ClearMode::Color;
        m_scene.BeginFrame();
    }
    // Without a light the default Lighting applies. The distances are scaled on a local copy, so
    // the factor does not build up from frame to frame: a fog start of 50 at a scale of 2 is 100
    // in every frame.
    Lighting lighting = m_lights.empty() ? Lighting{} : m_lights.front()->ToLighting();
    lighting.shadowDistance *= view.distanceScale;
    lighting.fogStart *= view.distanceScale;
    lighting.fogEnd *= view.distanceScale;
    m_scene.Render(view, lighting, m_framebuffer, m_size.x, m_size.y, m_stats);
}

} // namespace eng
