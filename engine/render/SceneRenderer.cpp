#include "engine/render/SceneRenderer.h"

#include "engine/render/GlFunctions.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/ShaderSources.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>

namespace eng {

namespace {

// A batch of the main pass whose objects' bounds cover at least this share
// of the screen is handed to the rasteriser on its own (see DrawBatches).
constexpr float kEarlyFlushScreenShare = 0.25f;

// Planes of a view-projection (GL clip space) as (normal, d), normal
// pointing inside.
void ExtractPlanes(const glm::mat4& m, glm::vec4 (&planes)[6]) {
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
        const float r = glm::dot(glm::abs(n), b.extents);
        if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
    }
    return true;
}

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
    if (glDeleteBuffers == nullptr) return;
    glDeleteBuffers(2, m_instanceBuffers);
    if (m_particleQuad != 0) glDeleteBuffers(1, &m_particleQuad);
    if (m_particleBuffer != 0) glDeleteBuffers(1, &m_particleBuffer);
    if (m_particleVao != 0) glDeleteVertexArrays(1, &m_particleVao);
    if (m_emptyVao != 0) glDeleteVertexArrays(1, &m_emptyVao);
    if (m_whiteShadowTexture != 0) glDeleteTextures(1, &m_whiteShadowTexture);
}

bool SceneRenderer::Init(std::string* error) {
    m_ready = false;
    if (!GetGlCaps().loaded) {
        if (error != nullptr) *error = "no GL context";
        return false;
    }
    std::string detail;
    if (!m_meshShader.Build(shaders::MeshVertex, shaders::MeshFragment, &detail) ||
        !m_shadowShader.Build(shaders::ShadowVertex, shaders::ShadowFragment, &detail) ||
        !m_skyShader.Build(shaders::SkyVertex, shaders::SkyFragment, &detail) ||
        !m_particleShader.Build(shaders::ParticleVertex, shaders::ParticleFragment, &detail)) {
        if (error != nullptr) *error = "scene shaders: " + detail;
        return false;
    }
    const Shader& s = m_meshShader;
    m_mu.viewProj = s.Uniform("uViewProj");
    m_mu.lightViewProj = s.Uniform("uLightViewProj");
    m_mu.baseColor = s.Uniform("uBaseColor");
    m_mu.emission = s.Uniform("uEmission");
    m_mu.glowColor = s.Uniform("uGlowColor");
    m_mu.unlit = s.Uniform("uUnlit");
    m_mu.receiveShadows = s.Uniform("uReceiveShadows");
    m_mu.toLight = s.Uniform("uToLight");
    m_mu.lightColor = s.Uniform("uLightColor");
    m_mu.ambientSky = s.Uniform("uAmbientSky");
    m_mu.ambientGround = s.Uniform("uAmbientGround");
    m_mu.shadowMap = s.Uniform("uShadowMap");
    m_mu.shadowStrength = s.Uniform("uShadowStrength");
    m_mu.shadowTexel = s.Uniform("uShadowTexel");
    m_mu.cameraPos = s.Uniform("uCameraPos");
    m_mu.fogColor = s.Uniform("uFogColor");
    m_mu.fogRange = s.Uniform("uFogRange");
    m_shadowLightViewProj = m_shadowShader.Uniform("uLightViewProj");
    m_skyUniforms[0] = m_skyShader.Uniform("uInvViewProj");
    m_skyUniforms[1] = m_skyShader.Uniform("uSkyTop");
    m_skyUniforms[2] = m_skyShader.Uniform("uSkyHorizon");
    m_skyUniforms[3] = m_skyShader.Uniform("uSkyBottom");
    m_particleUniforms[0] = m_particleShader.Uniform("uViewProj");
    m_particleUniforms[1] = m_particleShader.Uniform("uCameraRight");
    m_particleUniforms[2] = m_particleShader.Uniform("uCameraUp");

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
    const unsigned farDepth = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 &farDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);

    m_items.reserve(1024);
    m_shadowCasters.reserve(1024);
    m_batches.reserve(64);
    m_instances.reserve(1024);
    m_particles.reserve(1024);
    m_ready = true;
    return true;
}

void SceneRenderer::BeginFrame() {
    m_items.clear();
    m_particles.clear();
}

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
    item.data.row0 = {world[0][0], world[1][0], world[2][0], world[3][0]};
    item.data.row1 = {world[0][1], world[1][1], world[2][1], world[3][1]};
    item.data.row2 = {world[0][2], world[1][2], world[2][2], world[3][2]};
    item.data.tint = tint;
    item.data.params.x = glow;
    m_items.push_back(item);
}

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
        const glm::vec3 axis{row0[column], row1[column], row2[column]};
        squared[column] = glm::dot(axis, axis);
    }
    const float across = std::max(squared[0], squared[2]);
    return {kRoundRadius * std::sqrt(across), kRoundRadius * std::sqrt(std::max(across, squared[1]))};
}

// The coarsest version of `mesh` that still draws within half a pixel (or
// texel) of it when its round parts are `radii` times `scale` in size.
const Mesh* DetailFor(const Mesh* mesh, const RoundRadii& radii, float scale) {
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
    const float tanHalf = std::tan(glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f)) * 0.5f);
    // Screen pixels per world unit at a depth of one unit.
    const float pixelsPerUnit = static_cast<float>(height) * 0.5f / tanHalf;
    const float screenPixels = static_cast<float>(width) * static_cast<float>(height);
    for (Item& item : m_items) {
        item.mesh = item.submitted;
        // Seen from the depth of the item's nearest possible point: never
        // smaller than it looks.
        const float boundingRadius = glm::length(item.worldBounds.extents);
        const float nearest =
            glm::dot(item.worldBounds.center - camera.position, matrices.forward) - boundingRadius;
        if (!(nearest > 0.0f)) {
            item.screenArea = screenPixels; // reaches the camera: may cover it all
            continue;
        }
        const float pixels = boundingRadius * pixelsPerUnit / nearest;
        item.screenArea = std::min(glm::pi<float>() * pixels * pixels, screenPixels);
        if (item.submitted->Coarser() == nullptr) continue;
        item.mesh = DetailFor(item.submitted, RoundRadiiOf(item.data.row0, item.data.row1, item.data.row2),
                              pixelsPerUnit / nearest);
    }
}

void SceneRenderer::ChooseShadowDetail(float texelsPerUnit) {
    for (Item& item : m_items) {
        item.shadowMesh = item.submitted;
        if (item.submitted->Coarser() == nullptr || !(texelsPerUnit > 0.0f)) continue;
        item.shadowMesh = DetailFor(
            item.submitted, RoundRadiiOf(item.data.row0, item.data.row1, item.data.row2), texelsPerUnit);
    }
}

void SceneRenderer::BuildBatches(const glm::vec4 (&planes)[6]) {
    m_batches.clear();
    m_instances.clear();
    for (const Item& item : m_items) {
        if (!BoxVisible(planes, item.worldBounds)) continue;
        if (m_batches.empty() || m_batches.back().mesh != item.mesh ||
            m_batches.back().material != item.material) {
            m_batches.push_back(
                Batch{item.mesh, item.material, static_cast<int>(m_instances.size()), 0, 0.0f});
        }
        m_batches.back().count += 1;
        m_batches.back().screenArea += item.screenArea;
        m_instances.push_back(item.data);
    }
}

void SceneRenderer::BuildShadowBatches(const glm::vec4 (&planes)[6]) {
    m_batches.clear();
    m_instances.clear();
    m_shadowCasters.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.material->castsShadows || !BoxVisible(planes, item.worldBounds)) continue;
        m_shadowCasters.push_back(ShadowCaster{item.shadowMesh, static_cast<unsigned>(i)});
    }
    std::sort(m_shadowCasters.begin(), m_shadowCasters.end(), [](const ShadowCaster& a, const ShadowCaster& b) {
        if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh, b.mesh);
        return a.item < b.item;
    });
    for (const ShadowCaster& caster : m_shadowCasters) {
        if (m_batches.empty() || m_batches.back().mesh != caster.mesh)
            m_batches.push_back(Batch{caster.mesh, nullptr, static_cast<int>(m_instances.size()), 0, 0.0f});
        m_batches.back().count += 1;
        m_instances.push_back(m_items[caster.item].data);
    }
}

void SceneRenderer::UploadInstances(unsigned buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Orphan and refill: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instances.size() * sizeof(InstanceData)),
                 m_instances.empty() ? nullptr : m_instances.data(), GL_STREAM_DRAW);
}

void SceneRenderer::DrawBatches(unsigned instanceBuffer, bool withMaterials, float flushFromArea,
                                FrameStats& stats) {
    for (const Batch& batch : m_batches) {
        const Mesh& mesh = *batch.mesh;
        glBindVertexArray(mesh.Vao());
        PointInstanceAttributes(instanceBuffer, static_cast<std::size_t>(batch.first) * sizeof(InstanceData));
        if (withMaterials) {
            const Material& mat = *batch.material;
            glUniform4f(m_mu.baseColor, mat.baseColor.r, mat.baseColor.g, mat.baseColor.b, mat.baseColor.a);
            glUniform3f(m_mu.emission, mat.emission.r, mat.emission.g, mat.emission.b);
            glUniform3f(m_mu.glowColor, mat.glowColor.r, mat.glowColor.g, mat.glowColor.b);
            glUniform1f(m_mu.unlit, mat.unlit ? 1.0f : 0.0f);
            glUniform1f(m_mu.receiveShadows, mat.receivesShadows ? 1.0f : 0.0f);
        }
        glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount(), GL_UNSIGNED_SHORT, nullptr, batch.count);
        stats.drawCalls += 1;
        stats.triangles += mesh.TriangleCount() * batch.count;
        // A batch that covers much of the target (the ground, say) is handed
        // to the rasteriser at once: a software rasteriser, whose threads
        // otherwise start at the end of the frame, then shades it while the
        // later batches are still being prepared.
        if (batch.screenArea >= flushFromArea) glFlush();
    }
    glBindVertexArray(0);
}

void SceneRenderer::RenderShadowMap(const CameraView& camera, const CameraMatrices& matrices, float aspect,
                                    const Lighting& lighting, FrameStats& stats) {
    m_shadowMap.Fit(camera, matrices, aspect, lighting);
    glm::vec4 planes[6];
    ExtractPlanes(m_shadowMap.LightViewProjection(), planes);
    const float texel = m_shadowMap.TexelWorldSize();
    ChooseShadowDetail(texel > 0.0f ? 1.0f / texel : 0.0f);
    BuildShadowBatches(planes);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowMap.Framebuffer());
    glViewport(0, 0, m_shadowMap.Size(), m_shadowMap.Size());
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (m_batches.empty()) return;
    UploadInstances(m_instanceBuffers[1]);
    m_shadowShader.Use();
    glUniformMatrix4fv(m_shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(m_shadowMap.LightViewProjection()));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    const int before = stats.drawCalls;
    DrawBatches(m_instanceBuffers[1], false, std::numeric_limits<float>::infinity(), stats);
    stats.shadowDrawCalls += stats.drawCalls - before;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::Render(const CameraView& camera, const Lighting& lighting, unsigned framebuffer,
                           int width, int height, FrameStats& stats) {
    if (!m_ready || width <= 0 || height <= 0) return;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const CameraMatrices matrices = ComputeCameraMatrices(camera, aspect);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our triangles wind clockwise as seen from outside in the left-handed
    // world (see MeshData.h), which the projection keeps on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    const bool shadows =
        lighting.shadows && lighting.shadowStrength > 0.0f && m_shadowMap.EnsureSize(lighting.shadowMapSize);
    if (shadows) {
        RenderShadowMap(camera, matrices, aspect, lighting, stats);
        // Start rendering the shadow map now: the main pass samples it, so
        // its first draw waits for it; until then the main pass's lists
        // below are built while the map is drawn.
        glFlush();
    }

    // Main pass.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const glm::vec4 clear =
        camera.clearMode == ClearMode::Color ? camera.clearColor : glm::vec4(camera.skyHorizon, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    ChooseDetail(camera, matrices, width, height);
    // Group by mesh, then material, then submission order (stable output).
    std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.material != b.material) return a.material < b.material;
        return a.order < b.order;
    });
    glm::vec4 planes[6];
    ExtractPlanes(matrices.viewProjection, planes);
    BuildBatches(planes);
    stats.meshInstances += static_cast<int>(m_instances.size());
    stats.culledInstances += static_cast<int>(m_items.size() - m_instances.size());
    if (!m_batches.empty()) {
        UploadInstances(m_instanceBuffers[0]);
        m_meshShader.Use();
        glUniformMatrix4fv(m_mu.viewProj, 1, GL_FALSE, glm::value_ptr(matrices.viewProjection));
        glUniformMatrix4fv(m_mu.lightViewProj, 1, GL_FALSE,
                           glm::value_ptr(m_shadowMap.LightViewProjection()));
        glm::vec3 toLight = -lighting.direction;
        toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0.0f, 1.0f, 0.0f);
        glUniform3f(m_mu.toLight, toLight.x, toLight.y, toLight.z);
        const glm::vec3 light = lighting.color * lighting.intensity;
        glUniform3f(m_mu.lightColor, light.r, light.g, light.b);
        glUniform3f(m_mu.ambientSky, lighting.ambientSky.r, lighting.ambientSky.g, lighting.ambientSky.b);
        glUniform3f(m_mu.ambientGround, lighting.ambientGround.r, lighting.ambientGround.g,
                    lighting.ambientGround.b);
        glUniform1f(m_mu.shadowStrength, shadows ? lighting.shadowStrength : 0.0f);
        const float texel = 1.0f / static_cast<float>(std::max(m_shadowMap.Size(), 1));
        glUniform2f(m_mu.shadowTexel, texel, texel);
        glUniform3f(m_mu.cameraPos, camera.position.x, camera.position.y, camera.position.z);
        glUniform3f(m_mu.fogColor, lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b);
        const bool fog = lighting.fogEnd > lighting.fogStart;
        glUniform2f(m_mu.fogRange, fog ? lighting.fogStart : 1e30f, fog ? lighting.fogEnd : 2e30f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowMap.TextureId() : m_whiteShadowTexture);
        glUniform1i(m_mu.shadowMap, 0);
        const float pixels = static_cast<float>(width) * static_cast<float>(height);
        DrawBatches(m_instanceBuffers[0], true, kEarlyFlushScreenShare * pixels, stats);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    if (camera.clearMode == ClearMode::Sky) DrawSky(camera, matrices, stats);
    DrawParticles(matrices, stats);

    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::DrawSky(const CameraView& camera, const CameraMatrices& matrices, FrameStats& stats) {
    // Drawn after the opaque meshes at the far plane, so only pixels that
    // nothing covered are shaded.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    m_skyShader.Use();
    const glm::mat4 inv = glm::inverse(matrices.viewProjection);
    glUniformMatrix4fv(m_skyUniforms[0], 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(m_skyUniforms[1], camera.skyTop.r, camera.skyTop.g, camera.skyTop.b);
    glUniform3f(m_skyUniforms[2], camera.skyHorizon.r, camera.skyHorizon.g, camera.skyHorizon.b);
    glUniform3f(m_skyUniforms[3], camera.skyBottom.r, camera.skyBottom.g, camera.skyBottom.b);
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    stats.drawCalls += 1;
    stats.triangles += 1;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawParticles(const CameraMatrices& matrices, FrameStats& stats) {
    if (m_particles.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_particles.size() * sizeof(ParticleInstance)),
                 m_particles.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    m_particleShader.Use();
    glUniformMatrix4fv(m_particleUniforms[0], 1, GL_FALSE, glm::value_ptr(matrices.viewProjection));
    glUniform3f(m_particleUniforms[1], matrices.right.x, matrices.right.y, matrices.right.z);
    glUniform3f(m_particleUniforms[2], matrices.up.x, matrices.up.y, matrices.up.z);
    glBindVertexArray(m_particleVao);
    const auto count = static_cast<GLsizei>(m_particles.size());
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    glBindVertexArray(0);
    stats.drawCalls += 1;
    stats.triangles += 2 * count;
    stats.particles += count;
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

} // namespace eng
