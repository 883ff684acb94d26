/*
 * Collects a frame's meshes and particles, then draws them with instancing into a given
 * framebuffer. After a successful Init, a frame runs BeginFrame, the submit calls and then Render,
 * which takes the items through a shadow pass and a main pass and ends with the particles. Both
 * mesh passes choose a level of detail, cull against their own planes and fill the same m_batches
 * and m_instances, so one pass must finish drawing before the next rebuilds them. Meshes and
 * materials are held by pointer and must outlive the Render calls that use them.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/GlState.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/SkinnedMeshData.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>

namespace eng {

namespace {

// A batch of the main pass whose objects' bounds cover at least this share
// of the screen is handed to the rasteriser on its own (see DrawBatches),
// and so is the work of every this many triangles.
constexpr float kEarlyFlushScreenShare = 0.25f;
constexpr int kEarlyFlushTriangles = 8192;

// The fixed-function state of each pass.
constexpr PassState kShadowCasterState{.polygonOffsetFactor = 2.0f, .polygonOffsetUnits = 4.0f};
constexpr PassState kOpaqueState{};
// The sky is drawn first over the whole target in place of a colour clear;
// the meshes then cover it.
constexpr PassState kSkyState{.depthTest = false, .depthWrite = false, .cullBackFaces = false};
// Particles are tested against the depth of the meshes but write none, so a mesh hides the
// particles behind it while overlapping particles still blend with each other.
constexpr PassState kParticleState{.depthWrite = false, .cullBackFaces = false, .blend = Blend::Alpha};
// What the scene leaves for the UI drawn over it.
constexpr PassState kAfterSceneState{.depthTest = false, .cullBackFaces = false};

// Planes of a view-projection (GL clip space) as (normal, d), normal
// pointing inside.
void ExtractPlanes(const glm::mat4& m, glm::vec4 (&planes)[6]) {
    // glm indexes by column first, so r0 to r3 gather the matrix rows. A point is inside when -w
    // <= x <= w, and likewise for y and z, which gives r3 + r0 and r3 - r0 for the first pair. For
    // an identity matrix planes[0] is (1, 0, 0, 1), meaning x >= -1. The planes are not
    // normalised, so they give a side but not a true distance.
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
}

bool BoxVisible(const glm::vec4 (&planes)[6], const Bounds& b) {
    for (const glm::vec4& p : planes) {
        const glm::vec3 n{p};
        // r is the reach of the box along the normal, scaled by the normal's length just like the
        // distance, so the sign is right without normalising. For the plane (1, 0, 0, 1), a box
        // centred at x = -3 with extent 1.5 gives -3 + 1 + 1.5 = -0.5 and is culled; extent 2
        // gives 0 and stays. A box outside near a corner of the volume may still pass, which costs
        // a draw but never loses a visible object.
        const float r = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
    }
    return true;
}

// Selects a batch's instances by moving the start of the attributes, so every draw can count its
// instances from zero. The stride is 80 bytes, so a batch whose first instance is 3 starts at byte
// 240. The pointers are stored in the bound vertex array, so the mesh's array must be bound before
// this call.
void PointInstanceAttributes(unsigned buffer, std::size_t firstByte) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    constexpr GLsizei stride = 5 * sizeof(glm::vec4);
    for (unsigned i = 0; i < 5; ++i) {
        glVertexAttribPointer(attrib::InstanceRow0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(firstByte + i * sizeof(glm::vec4)));
    }
}

} // namespace

SceneRenderer::~SceneRenderer() {
    if (!GetGlCaps().loaded) return; // no GL context was ever made
    glDeleteBuffers(2, m_instanceBuffers);
    if (m_particleQuad != 0) glDeleteBuffers(1, &m_particleQuad);
    if (m_particleBuffer != 0) glDeleteBuffers(1, &m_particleBuffer);
    if (m_particleVao != 0) glDeleteVertexArrays(1, &m_particleVao);
    if (m_emptyVao != 0) glDeleteVertexArrays(1, &m_emptyVao);
    if (m_whiteShadowTexture != 0) glDeleteTextures(1, &m_whiteShadowTexture);
}

bool SceneRenderer::Init(std::string* error) {
    // Cleared first, so that after a failed Init Render returns at once instead of drawing with
    // missing programs.
    m_ready = false;
    if (!GetGlCaps().loaded) {
        if (error != nullptr) *error = "no GL context";
        return false;
    }
    std::string detail;
    const std::string meshVertex = shaders::MeshVertexSource(false);
    const std::string plainFragment = shaders::MeshFragmentSource(false, false);
    const std::string shadowedFragment = shaders::MeshFragmentSource(true, false);
    // The other programs wait for the first frame that needs them (BuildMainPrograms).
    for (MainPrograms& set : m_mainPrograms)
        set.rigidState = set.skinnedState = ProgramState::NotBuilt;
    MainPrograms& clear = m_mainPrograms[0];
    // The chain stops at the first program that fails, so `detail` describes that one.
    if (!clear.rigid.Build(meshVertex.c_str(), plainFragment.c_str(), &detail) ||
        !clear.shadowedRigid.Build(meshVertex.c_str(), shadowedFragment.c_str(), &detail) ||
        !m_shadowProgram.Build(shaders::ShadowVertex, shaders::ShadowFragment, &detail) ||
        !m_skyShader.Build(shaders::SkyVertexSource().c_str(), shaders::SkyFragment, &detail) ||
        !m_particleShader.Build(shaders::ParticleVertex, shaders::ParticleFragment, &detail)) {
        if (error != nullptr) *error = "scene shaders: " + detail;
        return false;
    }
    // Marks the pair built above, so that BuildMainPrograms does not build it again.
    clear.rigidState = ProgramState::Ready;
    m_sky.invViewProj = m_skyShader.Uniform("uInvViewProj");
    m_sky.top = m_skyShader.Uniform("uSkyTop");
    m_sky.horizon = m_skyShader.Uniform("uSkyHorizon");
    m_sky.bottom = m_skyShader.Uniform("uSkyBottom");
    m_particleUniforms.viewProj = m_particleShader.Uniform("uViewProj");
    m_particleUniforms.cameraRight = m_particleShader.Uniform("uCameraRight");
    m_particleUniforms.cameraUp = m_particleShader.Uniform("uCameraUp");

    glGenBuffers(2, m_instanceBuffers);
    glGenVertexArrays(1, &m_emptyVao);

    // Particles: one unit quad, instanced.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &m_particleVao);
    glBindVertexArray(m_particleVao);
    glGenBuffers(1, &m_particleQuad);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &m_particleBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
    constexpr GLsizei pstride = sizeof(ParticleInstance);
    // A divisor of 1 moves these three attributes on once per particle, while attribute 0 runs
    // through the six corners for each of them.
    for (unsigned i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(3 + i);
        glVertexAttribDivisor(3 + i, 1);
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, pstride,
                              reinterpret_cast<const void*>(i * sizeof(glm::vec4)));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // A 1 x 1 depth texture at the far plane: "everything lit".
    glGenTextures(1, &m_whiteShadowTexture);
    glBindTexture(GL_TEXTURE_2D, m_whiteShadowTexture);
    // The largest unsigned value is normalised to depth 1.0.
    const unsigned farDepth = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 &farDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // With comparison on, a lookup tests the reference depth against 1.0. References are clamped
    // to 0..1 for this format, so LEQUAL passes everywhere. MainPass binds this texture when there
    // is no shadow map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    m_items.reserve(1024);
    m_shadowCasters.reserve(1024);
    m_batches.reserve(64);
    m_instances.reserve(1024);
    m_particles.reserve(1024);
    m_palettes.reserve(4 * kMaxSkinBones);
    m_ready = true;
    return true;
}

// Render leaves the submissions in place, so they can be drawn from several cameras until this is
// called. The palettes must go together with the items, which refer to them by index. Clearing
// keeps the capacity for the next frame.
void SceneRenderer::BeginFrame() {
    m_items.clear();
    m_particles.clear();
    m_palettes.clear();
}

// Reduces the property block to the two values an instance carries. A missing block, or a missing
// property, means a white tint and no glow.
void SceneRenderer::Submit(const Mesh& mesh, const Material& material, const glm::mat4& world,
                           const PropertyBlock* overrides) {
    glm::vec4 tint{1.0f};
    float glow = 0.0f;
    if (overrides != nullptr) {
        tint = overrides->GetColor(ShaderProperty::ColorId(), glm::vec4(1.0f));
        glow = overrides->GetFloat(ShaderProperty::OverrideId(), 0.0f);
    }
    Submit(mesh, material, world, tint, glow);
}

void SceneRenderer::Submit(const Mesh& mesh, const Material& material, const glm::mat4& world,
                           const glm::vec4& tint, float glow) {
    if (!mesh.IsUploaded()) return;
    Item item;
    item.submitted = &mesh;
    item.mesh = &mesh;
    item.shadowMesh = &mesh;
    item.material = &material;
    item.order = static_cast<unsigned>(m_items.size());
    item.worldBounds = TransformBounds(world, mesh.LocalBounds());
    // The instance carries the top three rows of the world matrix, with the translation in w: a
    // move by 5 along x gives row0 = (1, 0, 0, 5). The fourth row is left out, so `world` has to
    // be affine.
    item.data.row0 = {world[0][0], world[1][0], world[2][0], world[3][0]};
    item.data.row1 = {world[0][1], world[1][1], world[2][1], world[3][1]};
    item.data.row2 = {world[0][2], world[1][2], world[2][2], world[3][2]};
    item.data.tint = tint;
    item.data.params.x = glow;
    m_items.push_back(item);
}

// Builds the plain and shadowed programs of one combination the first time they are needed. The
// outcome is remembered either way: a failure is logged once and later calls return false without
// compiling again.
bool SceneRenderer::BuildMainPrograms(bool fog, bool skinned) {
    MainPrograms& set = m_mainPrograms[fog ? 1 : 0];
    ProgramState& state = skinned ? set.skinnedState : set.rigidState;
    if (state != ProgramState::NotBuilt) return state == ProgramState::Ready;
    const std::string vertex =
        skinned ? shaders::SkinnedVariant(shaders::MeshVertexSource(fog)) : shaders::MeshVertexSource(fog);
    std::string detail;
    bool built = (skinned ? set.skinned : set.rigid)
                     .Build(vertex.c_str(), shaders::MeshFragmentSource(false, fog).c_str(), &detail) &&
                 (skinned ? set.shadowedSkinned : set.shadowedRigid)
                     .Build(vertex.c_str(), shaders::MeshFragmentSource(true, fog).c_str(), &detail);
    // The skinned shadow casters' program serves both fog settings.
    if (built && skinned && !m_skinnedShadowProgram.IsBuilt())
        built = m_skinnedShadowProgram.Build(shaders::SkinnedVariant(shaders::ShadowVertex).c_str(),
                                             shaders::ShadowFragment, &detail);
    state = built ? ProgramState::Ready : ProgramState::Failed;
    if (!built)
        Log::Error(std::string(skinned ? "skinned " : "") + "mesh shaders" + (fog ? " with fog: " : ": ") +
                   detail + (skinned ? "; skinned meshes stay hidden" : "; drawn without fog"));
    return built;
}

// Removes the skinned items together with their matrices. The rigid items keep their order and
// hold no palette index, and the empty m_palettes makes SetFrameUniforms pass over the skinned
// programs.
void SceneRenderer::DropSkinnedItems() {
    std::erase_if(m_items, [](const Item& item) { return item.paletteCount > 0; });
    m_palettes.clear();
}

// The bounds come from the caller because the palette, not a world matrix, decides where the
// vertices end up. An empty palette, or one with more than kMaxSkinBones matrices, rejects the
// whole item rather than drawing part of it.
void SceneRenderer::SubmitSkinned(const Mesh& mesh, const Material& material,
                                  std::span<const glm::mat4> palette, const Bounds& worldBounds,
                                  const glm::vec4& tint, float glow) {
    if (!mesh.IsUploaded() || palette.empty() || palette.size() > static_cast<std::size_t>(kMaxSkinBones))
        return;
    Item item;
    item.submitted = &mesh;
    item.mesh = &mesh;
    item.shadowMesh = &mesh;
    item.material = &material;
    item.order = static_cast<unsigned>(m_items.size());
    item.worldBounds = worldBounds;
    item.data.tint = tint; // the palette places it: the instance matrix stays the identity
    item.data.params.x = glow;
    // Palettes lie end to end in one array: after one of 30 bones, a palette of 20 gets first 30
    // and count 20. The matrices are copied, so the caller's span may go away after this call. An
    // index is stored, not a pointer, because the array can move as it grows.
    item.paletteFirst = static_cast<int>(m_palettes.size());
    item.paletteCount = static_cast<int>(palette.size());
    m_palettes.insert(m_palettes.end(), palette.begin(), palette.end());
    m_items.push_back(item);
}

// Copies each particle's current size, colour and rotation, so the emitter may change before
// Render. Particles are appended without sorting, and ParticlePass draws them in this order.
void SceneRenderer::SubmitParticles(const ParticleEmitter& emitter) {
    const float look = emitter.Settings().look == ParticleLook::Square ? 1.0f : 0.0f;
    for (const Particle& p : emitter.Particles()) {
        ParticleInstance inst;
        inst.positionSize = glm::vec4(p.position, emitter.SizeOf(p));
        inst.color = emitter.ColorOf(p);
        inst.shape = {look, p.rotation, 0.0f, 0.0f};
        m_particles.push_back(inst);
    }
}

namespace {

// The radius of the round parts of every built-in curved mesh, in mesh units.
constexpr float kRoundRadius = 0.5f;

// The world radii of an item's round parts (see DetailLimit): across the
// mesh's axis (local y), half the longer of the x and z columns of its
// world matrix; along it, half the longest column.
struct RoundRadii {
    float across = 0.0f;
    float along = 0.0f;
};

RoundRadii RoundRadiiOf(const glm::vec4& row0, const glm::vec4& row1, const glm::vec4& row2) {
    float squared[3];
    for (int column = 0; column < 3; ++column) {
        // Rebuilds a column of the world matrix from its rows; its length is the scale along that
        // local axis. A scale of (2, 6, 1) gives squares 4, 36 and 1, so across is 0.5 * 2 = 1 and
        // along is 0.5 * 6 = 3. The translation in w is not read.
        const glm::vec3 axis{row0[column], row1[column], row2[column]};
        squared[column] = glm::dot(axis, axis);
    }
    const float across = std::max(squared[0], squared[2]);
    return {kRoundRadius * std::sqrt(across), kRoundRadius * std::sqrt(std::max(across, squared[1]))};
}

// The coarsest version of `mesh` that still draws within half a pixel (or
// texel) of it when its round parts are `radii` times `scale` in size.
const Mesh* DetailFor(const Mesh* mesh, const RoundRadii& radii, float scale) {
    // Goes down the chain one level at a time, comparing the projected radii with the limits kept
    // by the level it would leave. Both radii must be under their limits, so a long thin shape
    // keeps its detail if either is too large. The walk also stops at a level that is not
    // uploaded, since that one could not be drawn.
    const float across = radii.across * scale;
    const float along = radii.along * scale;
    while (mesh->Coarser() != nullptr && mesh->Coarser()->IsUploaded() &&
           across < mesh->CoarserLimit().acrossPixels && along < mesh->CoarserLimit().alongPixels)
        mesh = mesh->Coarser();
    return mesh;
}

} // namespace

void SceneRenderer::ChooseDetail(const CameraView& camera, const CameraMatrices& matrices, int width,
                                 int height) {
    // The same clamp as in ComputeCameraMatrices, so the sizes estimated here agree with the
    // projection. At 90 degrees tanHalf is 1, and a target 1080 pixels high has 540 pixels per
    // unit at depth 1.
    const float tanHalf = std::tan(glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f)) * 0.5f);
    // Screen pixels per world unit at a depth of one unit.
    const float pixelsPerUnit = static_cast<float>(height) * 0.5f / tanHalf;
    const float screenPixels = static_cast<float>(width) * static_cast<float>(height);
    for (Item& item : m_items) {
        // Starts from the submitted mesh each time, as an earlier Render of the same items may
        // have picked a coarser one.
        item.mesh = item.submitted;
        // Seen from the depth of the item's nearest possible point: never
        // smaller than it looks.
        const float boundingRadius = glm::length(item.worldBounds.extents);
        const float nearest =
            glm::dot(item.worldBounds.center - camera.position, matrices.forward) - boundingRadius;
        // Written as a negation so that a NaN depth also lands here. These items keep full detail,
        // and the division below never sees zero or a negative depth.
        if (!(nearest > 0.0f)) {
            item.screenArea = screenPixels; // reaches the camera: may cover it all
            continue;
        }
        // Treats the item as a disc around its bounding sphere. With 540 pixels per unit, radius 1
        // and nearest depth 10, that is 54 pixels and an area of about 9161, capped at the whole
        // screen.
        const float pixels = boundingRadius * pixelsPerUnit / nearest;
        item.screenArea = std::min(glm::pi<float>() * pixels * pixels, screenPixels);
        if (item.submitted->Coarser() == nullptr) continue;
        item.mesh = DetailFor(item.submitted, RoundRadiiOf(item.data.row0, item.data.row1, item.data.row2),
                              pixelsPerUnit / nearest);
    }
}

// Uses one scale for every item, whatever its distance from the camera. A scale of zero or less
// keeps the submitted meshes. The choice goes into shadowMesh, apart from the main pass's mesh, so
// the two passes can use different levels.
void SceneRenderer::ChooseShadowDetail(float texelsPerUnit) {
    for (Item& item : m_items) {
        item.shadowMesh = item.submitted;
        if (item.submitted->Coarser() == nullptr || !(texelsPerUnit > 0.0f)) continue;
        item.shadowMesh = DetailFor(
            item.submitted, RoundRadiiOf(item.data.row0, item.data.row1, item.data.row2), texelsPerUnit);
    }
}

// Merges only neighbours, so it relies on MainPass having sorted equal meshes and materials
// together: the order A, A, B, A would give three batches. Culled items are skipped without
// splitting a run. Each batch covers a contiguous range of m_instances, beginning at its `first`.
void SceneRenderer::BuildBatches(const glm::vec4 (&planes)[6]) {
    m_batches.clear();
    m_instances.clear();
    for (const Item& item : m_items) {
        if (!BoxVisible(planes, item.worldBounds)) continue;
        // A skinned item is always a batch of its own, because the bone palette is a uniform set
        // once per draw.
        if (m_batches.empty() || m_batches.back().mesh != item.mesh ||
            m_batches.back().material != item.material || m_batches.back().paletteCount > 0 ||
            item.paletteCount > 0) {
            m_batches.push_back(Batch{item.mesh, item.material, static_cast<int>(m_instances.size()), 0, 0.0f,
                                      item.paletteFirst, item.paletteCount});
        }
        m_batches.back().count += 1;
        m_batches.back().screenArea += item.screenArea;
        m_instances.push_back(item.data);
    }
}

// Depth needs no surface, so casters with different materials share a batch as long as the mesh is
// the same. The batches carry a null material and must be drawn with withMaterials false. Sorting
// a separate list of indices leaves m_items in its own order.
void SceneRenderer::BuildShadowBatches(const glm::vec4 (&planes)[6]) {
    m_batches.clear();
    m_instances.clear();
    m_shadowCasters.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.material->castsShadows || !BoxVisible(planes, item.worldBounds)) continue;
        m_shadowCasters.push_back(ShadowCaster{item.shadowMesh, static_cast<unsigned>(i)});
    }
    std::sort(m_shadowCasters.begin(), m_shadowCasters.end(),
              [](const ShadowCaster& a, const ShadowCaster& b) {
                  // std::less orders unrelated pointers consistently, which plain < does not
                  // promise. The item index breaks ties, so equal meshes stay in item order.
                  if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
                  return a.item < b.item;
              });
    for (const ShadowCaster& caster : m_shadowCasters) {
        const Item& item = m_items[caster.item];
        if (m_batches.empty() || m_batches.back().mesh != caster.mesh || m_batches.back().paletteCount > 0 ||
            item.paletteCount > 0) {
            m_batches.push_back(Batch{caster.mesh, nullptr, static_cast<int>(m_instances.size()), 0, 0.0f,
                                      item.paletteFirst, item.paletteCount});
        }
        m_batches.back().count += 1;
        m_instances.push_back(item.data);
    }
}

void SceneRenderer::UploadInstances(unsigned buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphan and refill: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instances.size() * sizeof(InstanceData)),
                 m_instances.empty() ? nullptr : m_instances.data(), GL_STREAM_DRAW);
}

void SceneRenderer::DrawBatches(unsigned instanceBuffer, const PassPrograms& programs, bool withMaterials,
                                float flushFromArea, FrameStats& stats) {
    const MeshProgram* current = programs.rigid; // left in use by SetFrameUniforms
    bool lastShadowed = false;
    int unflushedTriangles = 0;
    for (const Batch& batch : m_batches) {
        const bool skinned = batch.paletteCount > 0;
        const bool shadowed =
            withMaterials && programs.shadowedRigid != nullptr && UsesShadowedProgram(*batch.material);
        // Ends the timing of one group before the first batch of the other. MainPass sorts the
        // unshadowed materials first, so the group changes at most once.
        if (withMaterials && shadowed != lastShadowed) {
            m_passTimer.Lap(lastShadowed ? RenderPass::OpaqueShadowed : RenderPass::Opaque, stats);
            lastShadowed = shadowed;
        }
        const MeshProgram* program = shadowed ? (skinned ? programs.shadowedSkinned : programs.shadowedRigid)
                                              : (skinned ? programs.skinned : programs.rigid);
        if (program != current) {
            program->Use();
            current = program;
        }
        // Uniforms belong to a program, so the palette is set after the right program is in use,
        // and again for every skinned batch.
        if (skinned)
            program->SetBonePalette(std::span<const glm::mat4>(m_palettes)
                                        .subspan(static_cast<std::size_t>(batch.paletteFirst),
                                                 static_cast<std::size_t>(batch.paletteCount)));
        if (withMaterials) program->SetMaterial(*batch.material);
        const Mesh& mesh = *batch.mesh;
        // Comes before PointInstanceAttributes, which would otherwise change the vertex array of
        // the previous mesh.
        glBindVertexArray(mesh.Vao());
        PointInstanceAttributes(instanceBuffer, static_cast<std::size_t>(batch.first) * sizeof(InstanceData));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount(), GL_UNSIGNED_SHORT, nullptr, batch.count);
        stats.drawCalls += 1;
        stats.triangles += mesh.TriangleCount() * batch.count;
        unflushedTriangles += mesh.TriangleCount() * batch.count;
        // A batch that covers much of the target (the ground, say), or many
        // triangles, is handed to the rasteriser at once: a software
        // rasteriser, whose threads otherwise start at the end of the frame,
        // then shades it while the later batches are still being prepared.
        if (batch.screenArea >= flushFromArea || unflushedTriangles >= kEarlyFlushTriangles) {
            glFlush();
            unflushedTriangles = 0;
        }
    }
    glBindVertexArray(0);
    if (withMaterials) m_passTimer.Lap(lastShadowed ? RenderPass::OpaqueShadowed : RenderPass::Opaque, stats);
}

// The sort in MainPass and the program choice in DrawBatches both ask this, so the grouping and
// the programs agree. m_sampleShadows has to be set before either runs.
bool SceneRenderer::UsesShadowedProgram(const Material& material) const {
    return m_sampleShadows && material.receivesShadows && !material.unlit;
}

void SceneRenderer::SetFrameUniforms(const PassPrograms& programs, const MeshFrameUniforms& frame) const {
    // The skinned programs only when something skinned is drawn this frame.
    const bool skinned = !m_palettes.empty();
    for (const MeshProgram* program : {skinned ? programs.skinned : nullptr, programs.shadowedRigid,
                                       skinned ? programs.shadowedSkinned : nullptr}) {
        if (program == nullptr) continue;
        program->Use();
        program->SetFrame(frame);
    }
    // The rigid program comes last so that it is the one left in use. DrawBatches takes this for
    // granted and does not call Use for a first batch that is rigid and unshadowed.
    programs.rigid->Use();
    programs.rigid->SetFrame(frame);
}

void SceneRenderer::Render(const CameraView& camera, const Lighting& lighting, unsigned framebuffer,
                           int width, int height, FrameStats& stats) {
    if (!m_ready || width <= 0 || height <= 0) return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const CameraMatrices matrices = ComputeCameraMatrices(camera, aspect);
    // The range is tested first, so the fog programs are compiled only once a frame has fog. If
    // they fail, m_fog is false and the frame is drawn with the programs Init built.
    m_fog = lighting.fogEnd > lighting.fogStart && BuildMainPrograms(true, false);
    // Needs m_fog settled, since the fog setting selects which skinned programs to build. It also
    // comes before both mesh passes, so neither meets an item it has no program for.
    if (!m_palettes.empty() && !BuildMainPrograms(m_fog, true)) DropSkinnedItems();
    m_passTimer.Start();
    const bool shadows =
        lighting.shadows && lighting.shadowStrength > 0.0f && m_shadowMap.EnsureSize(lighting.shadowMapSize);
    if (shadows) {
        ShadowPass(camera, matrices, aspect, lighting, stats);
        m_passTimer.Lap(RenderPass::Shadow, stats);
        // Start rendering the shadow map now: the main pass samples it, so
        // its first draw waits for it; until then the main pass's lists are
        // built while the map is drawn.
        glFlush();
    }
    MainPass(camera, matrices, lighting, shadows, framebuffer, width, height, stats);
    // Runs after the meshes, whose colours the particles blend over and whose depth they are
    // tested against. It draws into the target MainPass left bound.
    ParticlePass(matrices, stats);
    m_passTimer.Lap(RenderPass::Particles, stats);
    ApplyPassState(kAfterSceneState);
}

void SceneRenderer::ShadowPass(const CameraView& camera, const CameraMatrices& matrices, float aspect,
                               const Lighting& lighting, FrameStats& stats) {
    // The map covers only where something in view samples it.
    glm::vec4 viewPlanes[6];
    ExtractPlanes(matrices.viewProjection, viewPlanes);
    bool anyReceiver = false;
    Bounds receivers;
    for (const Item& item : m_items) {
        if (!item.material->receivesShadows || item.material->unlit ||
            !BoxVisible(viewPlanes, item.worldBounds))
            continue;
        if (anyReceiver) {
            receivers.Encapsulate(item.worldBounds);
        } else {
            receivers = item.worldBounds;
            anyReceiver = true;
        }
    }
    // Receivers are gathered from the camera's view, and with none in view Fit gets null. Casters
    // are culled below against the light's planes instead, so an object outside the picture can
    // still throw a shadow into it.
    m_shadowMap.Fit(camera, matrices, aspect, lighting, anyReceiver ? &receivers : nullptr);
    glm::vec4 planes[6];
    ExtractPlanes(m_shadowMap.LightViewProjection(), planes);
    const float texel = m_shadowMap.TexelWorldSize();
    // The map is sampled with 2 x 2 texel filtering, so a caster's outline
    // may be a whole texel inside the true one (the levels of detail hold
    // half a unit): half the texels per world unit.
    ChooseShadowDetail(texel > 0.0f ? 0.5f / texel : 0.0f);
    BuildShadowBatches(planes);

    ApplyPassState(kShadowCasterState);
    BindTarget(m_shadowMap.Framebuffer(), m_shadowMap.Size(), m_shadowMap.Size());
    ClearDepth();
    // Returns only after the clear, so a frame without casters does not keep the shadows of the
    // frame before.
    if (m_batches.empty()) return;
    UploadInstances(m_instanceBuffers[1]);
    const PassPrograms programs{&m_shadowProgram, &m_skinnedShadowProgram};
    MeshFrameUniforms frame;
    frame.lightViewProj = m_shadowMap.LightViewProjection();
    SetFrameUniforms(programs, frame);
    // DrawBatches adds to the total of all draws; the difference is the share of this pass.
    const int before = stats.drawCalls;
    DrawBatches(m_instanceBuffers[1], programs, false, std::numeric_limits<float>::infinity(), stats);
    stats.shadowDrawCalls += stats.drawCalls - before;
}

void SceneRenderer::MainPass(const CameraView& camera, const CameraMatrices& matrices,
                             const Lighting& lighting, bool shadows, unsigned framebuffer, int width,
                             int height, FrameStats& stats) {
    ApplyPassState(kOpaqueState);
    BindTarget(framebuffer, width, height);
    if (camera.clearMode == ClearMode::Sky) {
        // Only depth is cleared, as the sky overwrites every colour.
        ClearDepth();
        m_passTimer.Lap(RenderPass::MainClear, stats);
        SkyPass(camera, matrices, stats);
        glFlush(); // shaded while the meshes are prepared
        m_passTimer.Lap(RenderPass::Sky, stats);
        // SkyPass turned off depth testing, depth writing and culling, which the meshes need.
        ApplyPassState(kOpaqueState);
    } else {
        ClearColorAndDepth(glm::vec3(camera.clearColor));
        m_passTimer.Lap(RenderPass::MainClear, stats);
    }

    // Must come before the sort, which compares the mesh and the screen area chosen here.
    ChooseDetail(camera, matrices, width, height);
    // Group by program (the surfaces without shadows first: mostly figures
    // standing on the shadowed ground, whose pixels they then hide), then
    // the items that may cover much of the target (the ground) after the
    // rest, whose pixels the depth test then skips; then mesh, material and
    // submission order (stable output).
    m_sampleShadows = shadows;
    // A quarter of the target: 518400 pixels at 1920 x 1080.
    const float largeFrom = kEarlyFlushScreenShare * static_cast<float>(width) * static_cast<float>(height);
    std::sort(m_items.begin(), m_items.end(), [this, largeFrom](const Item& a, const Item& b) {
        const bool aShadowed = UsesShadowedProgram(*a.material);
        const bool bShadowed = UsesShadowedProgram(*b.material);
        // Returning bShadowed puts `a` first exactly when `b` is the shadowed one. The size test
        // below works the same way, so large items end up last within their group.
        if (aShadowed != bShadowed) return bShadowed;
        const bool aLarge = a.screenArea >= largeFrom;
        const bool bLarge = b.screenArea >= largeFrom;
        if (aLarge != bLarge) return bLarge;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.material != b.material) return a.material < b.material;
        return a.order < b.order;
    });
    glm::vec4 planes[6];
    ExtractPlanes(matrices.viewProjection, planes);
    BuildBatches(planes);
    stats.meshInstances += static_cast<int>(m_instances.size());
    stats.culledInstances += static_cast<int>(m_items.size() - m_instances.size());
    // The target is already cleared and the sky drawn, so an empty view still gives a finished
    // background.
    if (m_batches.empty()) return;

    UploadInstances(m_instanceBuffers[0]);
    MainPrograms& set = m_mainPrograms[m_fog ? 1 : 0];
    const PassPrograms programs{&set.rigid, &set.skinned, &set.shadowedRigid, &set.shadowedSkinned};
    SetFrameUniforms(programs,
                     MakeMeshFrameUniforms(camera, matrices, lighting, m_shadowMap.LightViewProjection(),
                                           m_shadowMap.Size(), shadows));
    // Unit 0 gets a depth texture with comparison in both cases, so the programs need no special
    // case for missing shadows.
    BindTexture2D(0, shadows ? m_shadowMap.TextureId() : m_whiteShadowTexture);
    const float pixels = static_cast<float>(width) * static_cast<float>(height);
    DrawBatches(m_instanceBuffers[0], programs, true, kEarlyFlushScreenShare * pixels, stats);
    // Keeps the shadow map from staying bound for sampling when a later ShadowPass renders into
    // it.
    BindTexture2D(0, 0);
}

// Draws without vertex buffers, so the vertex shader has to make the positions from the vertex
// number. A core profile still requires a vertex array to be bound, which is what m_emptyVao is
// for. The inverse matrix takes screen positions back to world space.
void SceneRenderer::SkyPass(const CameraView& camera, const CameraMatrices& matrices, FrameStats& stats) {
    ApplyPassState(kSkyState);
    m_skyShader.Use();
    SetUniform(m_sky.invViewProj, glm::inverse(matrices.viewProjection));
    SetUniform(m_sky.top, camera.skyTop);
    SetUniform(m_sky.horizon, camera.skyHorizon);
    SetUniform(m_sky.bottom, camera.skyBottom);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, shaders::kSkyVertexCount);
    glBindVertexArray(0);
    stats.drawCalls += 1;
    stats.triangles += shaders::kSkyVertexCount / 3;
}

void SceneRenderer::ParticlePass(const CameraMatrices& matrices, FrameStats& stats) {
    if (m_particles.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
    // Refills the whole buffer on each call. The pointers to it were recorded in m_particleVao by
    // Init and stay valid, because the buffer name does not change.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particles.size() * sizeof(ParticleInstance)),
                 m_particles.data(), GL_STREAM_DRAW);
    ApplyPassState(kParticleState);
    m_particleShader.Use();
    SetUniform(m_particleUniforms.viewProj, matrices.viewProjection);
    // The camera's right and up vectors let the shader spread each quad so that it faces the
    // viewer.
    SetUniform(m_particleUniforms.cameraRight, matrices.right);
    SetUniform(m_particleUniforms.cameraUp, matrices.up);
    glBindVertexArray(m_particleVao);
    const auto count = static_cast<GLsizei>(m_particles.size());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    glBindVertexArray(0);
    stats.drawCalls += 1;
    // Two triangles for each quad: 500 particles count as one draw call and 1000 triangles.
    stats.triangles += 2 * count;
    stats.particles += count;
}

} // namespace eng
