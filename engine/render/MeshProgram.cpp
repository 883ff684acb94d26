/*
 * Turns camera, light and shadow settings into one set of uniform values and writes them, with
 * material colours and bone matrices, to a mesh shader. MakeMeshFrameUniforms only does
 * arithmetic, so its result can feed several programs. Build stores the uniform locations once,
 * and the setters write through them, so a successful Build must come first.
 */
#include "engine/render/MeshProgram.h"

#include "engine/render/GlState.h"
#include "engine/render/Material.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace eng {

MeshFrameUniforms MakeMeshFrameUniforms(const CameraView& camera, const CameraMatrices& matrices,
                                        const Lighting& lighting, const glm::mat4& lightViewProj,
                                        int shadowMapSize, bool shadows) {
    MeshFrameUniforms u;
    u.viewProj = matrices.viewProjection;
    u.lightViewProj = lightViewProj;
    const glm::vec3 toLight = -lighting.direction;
    // The light's direction is negated to point at the light. Normalizing a vector of almost no
    // length would divide by about zero, so straight up replaces it and toLight stays unit length.
    u.toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0.0f, 1.0f, 0.0f);
    u.lightColor = lighting.color * lighting.intensity;
    u.ambientSky = lighting.ambientSky;
    u.ambientGround = lighting.ambientGround;
    u.shadowStrength = shadows ? lighting.shadowStrength : 0.0f;
    // The size of one texel in texture coordinates: 1024 texels give 1/1024. A size of 0 counts as
    // 1, which avoids a division by zero.
    const float texel = 1.0f / static_cast<float>(std::max(shadowMapSize, 1));
    u.shadowTexel = {texel, texel};
    u.cameraPos = camera.position;
    u.fogColor = lighting.fogColor;
    // An empty or reversed range, such as 50 to 50, leaves the far-off default in place, so fog
    // stays off.
    if (lighting.fogEnd > lighting.fogStart) u.fogRange = {lighting.fogStart, lighting.fogEnd};
    return u;
}

bool MeshProgram::Build(const char* vertexSource, const char* fragmentSource, std::string* error) {
    // A failed build returns before any lookup, so the locations keep their earlier values, -1 on
    // a first attempt.
    if (!m_shader.Build(vertexSource, fragmentSource, error)) return false;
    const Shader& s = m_shader;
    m_viewProj = s.Uniform("uViewProj");
    m_lightViewProj = s.Uniform("uLightViewProj");
    m_baseColor = s.Uniform("uBaseColor");
    m_emission = s.Uniform("uEmission");
    m_glowColor = s.Uniform("uGlowColor");
    m_unlit = s.Uniform("uUnlit");
    m_toLight = s.Uniform("uToLight");
    m_lightColor = s.Uniform("uLightColor");
    m_ambientSky = s.Uniform("uAmbientSky");
    m_ambientGround = s.Uniform("uAmbientGround");
    m_shadowMap = s.Uniform("uShadowMap");
    m_shadowStrength = s.Uniform("uShadowStrength");
    m_shadowTexel = s.Uniform("uShadowTexel");
    m_cameraPos = s.Uniform("uCameraPos");
    m_fogColor = s.Uniform("uFogColor");
    m_fogRange = s.Uniform("uFogRange");
    // An array is addressed by its first element; the whole palette is uploaded from there.
    m_bones = s.Uniform("uBones[0]");
    return true;
}

void MeshProgram::SetFrame(const MeshFrameUniforms& frame) const {
    SetUniform(m_viewProj, frame.viewProj);
    SetUniform(m_lightViewProj, frame.lightViewProj);
    SetUniform(m_toLight, frame.toLight);
    SetUniform(m_lightColor, frame.lightColor);
    SetUniform(m_ambientSky, frame.ambientSky);
    SetUniform(m_ambientGround, frame.ambientGround);
    SetUniform(m_shadowStrength, frame.shadowStrength);
    SetUniform(m_shadowTexel, frame.shadowTexel);
    SetUniform(m_cameraPos, frame.cameraPos);
    SetUniform(m_fogColor, frame.fogColor);
    SetUniform(m_fogRange, frame.fogRange);
    // A sampler uniform holds a texture unit's number, not a texture's name.
    SetUniform(m_shadowMap, 0);
}

void MeshProgram::SetBonePalette(std::span<const glm::mat4> palette) const {
    SetUniform(m_bones, palette);
}

void MeshProgram::SetMaterial(const Material& material) const {
    SetUniform(m_baseColor, material.baseColor.ToVec4());
    SetUniform(m_emission, glm::vec3(material.emission.r, material.emission.g, material.emission.b));
    SetUniform(m_glowColor, glm::vec3(material.glowColor.r, material.glowColor.g, material.glowColor.b));
    SetUniform(m_unlit, material.unlit ? 1.0f : 0.0f);
}

} // namespace eng
