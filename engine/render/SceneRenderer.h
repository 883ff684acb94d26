#pragma once
// Draws one frame of the 3D scene: the shadow map, the sky, the opaque
// meshes and the particles, into any framebuffer. Meshes are grouped by mesh
// and material and each group is one instanced draw call, so identical
// objects cost no extra calls; a skinned mesh is one draw call with its own
// bone palette. Lists keep their capacity between frames: a steady frame
// does not allocate.

#include "engine/render/Bounds.h"
#include "engine/render/FrameStats.h"
#include "engine/render/MeshProgram.h"
#include "engine/render/PassTimer.h"
#include "engine/render/RenderView.h"
#include "engine/render/Shader.h"
#include "engine/render/ShadowMap.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <span>
#include <string>
#include <vector>

namespace eng {

class Mesh;
class ParticleEmitter;
class PropertyBlock;
class Material;

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds shaders and buffers; needs a current GL context.
    [[nodiscard]] bool Init(std::string* error);
    [[nodiscard]] bool IsReady() const { return m_ready; }

    // Empties the lists for a new frame.
    void BeginFrame();
    // Queues one copy of `mesh` with `material` at `world`. `overrides`
    // ("_Override" glow, "_Color" tint) apply to this copy only. The mesh
    // and material must outlive the Render call. Meshes never uploaded are
    // ignored.
    void Submit(const Mesh& mesh, const Material& material, const glm::mat4& world,
                const PropertyBlock* overrides = nullptr);
    // The same with the per-copy colour tint and glow given directly.
    void Submit(const Mesh& mesh, const Material& material, const glm::mat4& world, const glm::vec4& tint,
                float glow);
    // Queues a skinned mesh (uploaded with Mesh::UploadSkinned) placed by
    // `palette`, mesh space to world space per bone (copied now; at most
    // kMaxSkinBones), with `worldBounds` around it as posed.
    void SubmitSkinned(const Mesh& mesh, const Material& material, std::span<const glm::mat4> palette,
                       const Bounds& worldBounds, const glm::vec4& tint, float glow);
    // Queues the living particles of `emitter` (copied now).
    void SubmitParticles(const ParticleEmitter& emitter);

    // Draws everything queued since BeginFrame into `framebuffer`
    // (0 = the window) of the given size, adding to `stats`.
    void Render(const CameraView& camera, const Lighting& lighting, unsigned framebuffer, int width,
                int height, FrameStats& stats);

    [[nodiscard]] int QueuedCount() const { return static_cast<int>(m_items.size()); }

    // Benchmarks: Render waits for the GPU after each pass and adds the
    // passes' times to FrameStats::passMs (see PassTimer).
    void SetPassTiming(bool on) { m_passTimer.SetOn(on); }

private:
    struct InstanceData {
        glm::vec4 row0{1, 0, 0, 0};
        glm::vec4 row1{0, 1, 0, 0};
        glm::vec4 row2{0, 0, 1, 0};
        glm::vec4 tint{1.0f};
        glm::vec4 params{0.0f}; // x: glow
    };
    struct Item {
        const Mesh* submitted = nullptr;
        // What is drawn: `submitted` or a coarser version of it (ChooseDetail),
        // in the main pass and into the shadow map.
        const Mesh* mesh = nullptr;
        const Mesh* shadowMesh = nullptr;
        const Material* material = nullptr;
        unsigned order = 0;
        Bounds worldBounds;
        // Pixels its bounds may cover in the main pass (an upper estimate).
        float screenArea = 0.0f;
        InstanceData data;
        // Skinned items: their matrices in m_palettes (none for rigid ones).
        int paletteFirst = 0;
        int paletteCount = 0;
    };
    struct Batch {
        const Mesh* mesh = nullptr;
        const Material* material = nullptr;
        int first = 0;
        int count = 0;
        float screenArea = 0.0f; // the sum of its items'
        int paletteFirst = 0;    // a skinned item's palette (a batch of its own)
        int paletteCount = 0;
    };
    // What a pass draws rigid and skinned batches with; the main pass also
    // has programs that sample the shadow map (see UsesShadowedProgram).
    struct PassPrograms {
        const MeshProgram* rigid = nullptr;
        const MeshProgram* skinned = nullptr;
        const MeshProgram* shadowedRigid = nullptr;
        const MeshProgram* shadowedSkinned = nullptr;
    };
    struct ParticleInstance {
        glm::vec4 positionSize{0.0f};
        glm::vec4 color{1.0f};
        glm::vec4 shape{0.0f}; // x: look, y: rotation
    };

    // Draws each item that covers few pixels on screen with a coarser
    // version of its mesh, where it has one (see Mesh::SetCoarser), and
    // estimates the pixels it covers.
    void ChooseDetail(const CameraView& camera, const CameraMatrices& matrices, int width, int height);
    // The same for the shadow map, by the texels an item covers there.
    void ChooseShadowDetail(float texelsPerUnit);
    // Collects the visible items (by `planes`) into batches and instances.
    void BuildBatches(const glm::vec4 (&planes)[6]);
    // The same for the shadow casters; their batches group by mesh alone,
    // since depth needs no material.
    void BuildShadowBatches(const glm::vec4 (&planes)[6]);
    void UploadInstances(unsigned buffer);
    // Builds the main pass's programs for a fog setting once, the skinned
    // ones (and the skinned shadow caster's) when `skinned`; false (logged
    // once) when they fail.
    [[nodiscard]] bool BuildMainPrograms(bool fog, bool skinned);
    // Without skinned programs: the frame's skinned items are not drawn.
    void DropSkinnedItems();
    // The program that samples the shadow map for lit surfaces that receive
    // shadows on a frame that has them; a software rasteriser shades both
    // sides of a branch, so the rest get a program without the sampling.
    [[nodiscard]] bool UsesShadowedProgram(const Material& material) const;
    // Sets the frame's uniforms on the programs a pass draws with.
    void SetFrameUniforms(const PassPrograms& programs, const MeshFrameUniforms& frame) const;
    // Draws m_batches, with their materials or depth alone; flushes after
    // each batch whose screen area reaches `flushFromArea`.
    void DrawBatches(unsigned instanceBuffer, const PassPrograms& programs, bool withMaterials,
                     float flushFromArea, FrameStats& stats);

    // The passes of a frame, in order. The shadow pass draws the casters'
    // depth from the light; the main pass the sky (in place of a colour
    // clear) and the meshes over it, lit and shadowed; then the particles.
    void ShadowPass(const CameraView& camera, const CameraMatrices& matrices, float aspect,
                    const Lighting& lighting, FrameStats& stats);
    void MainPass(const CameraView& camera, const CameraMatrices& matrices, const Lighting& lighting,
                  bool shadows, unsigned framebuffer, int width, int height, FrameStats& stats);
    void SkyPass(const CameraView& camera, const CameraMatrices& matrices, FrameStats& stats);
    void ParticlePass(const CameraMatrices& matrices, FrameStats& stats);

    bool m_ready = false;
    PassTimer m_passTimer;
    // The main pass's programs for one fog setting. Only the rigid ones
    // without fog are built at Init; the rest at the first frame that needs
    // them: most scenes have no skinned mesh or no fog, and each program
    // adds to the start-up.
    enum class ProgramState { NotBuilt, Ready, Failed };
    struct MainPrograms {
        MeshProgram rigid;
        MeshProgram skinned;
        MeshProgram shadowedRigid;
        MeshProgram shadowedSkinned;
        ProgramState rigidState = ProgramState::NotBuilt;
        ProgramState skinnedState = ProgramState::NotBuilt;
    };
    MainPrograms m_mainPrograms[2]; // without, with fog
    // This frame's set (fog on and its programs built).
    bool m_fog = false;
    // Whether this frame's main pass samples the shadow map (shadows on).
    bool m_sampleShadows = false;
    MeshProgram m_shadowProgram;
    MeshProgram m_skinnedShadowProgram;
    Shader m_skyShader;
    Shader m_particleShader;
    ShadowMap m_shadowMap;
    unsigned m_instanceBuffers[2] = {0, 0}; // main pass, shadow pass
    unsigned m_particleVao = 0;
    unsigned m_particleQuad = 0;
    unsigned m_particleBuffer = 0;
    unsigned m_emptyVao = 0;
    unsigned m_whiteShadowTexture = 0; // stands in when shadows are off

    struct ShadowCaster {
        const Mesh* mesh = nullptr;
        unsigned item = 0;
    };

    std::vector<Item> m_items;
    std::vector<ShadowCaster> m_shadowCasters;
    std::vector<Batch> m_batches;
    std::vector<InstanceData> m_instances;
    std::vector<ParticleInstance> m_particles;
    std::vector<glm::mat4> m_palettes;

    struct SkyUniforms {
        int invViewProj = -1, top = -1, horizon = -1, bottom = -1;
    } m_sky;
    struct ParticleUniforms {
        int viewProj = -1, cameraRight = -1, cameraUp = -1;
    } m_particleUniforms;
};

} // namespace eng
