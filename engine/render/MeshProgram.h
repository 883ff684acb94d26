#pragma once
// A program that draws meshes (lit, or depth only for the shadow map; rigid
// or skinned) with its uniform locations, and the values it is fed: once per
// frame (camera, light, shadow map, fog), once per batch (the material) and,
// when skinned, once per draw (the bone palette). Uniforms a program does
// not have are skipped.

#include "engine/render/RenderView.h"
#include "engine/render/Shader.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <span>
#include <string>

namespace eng {

class Material;

// What every mesh of a frame's main pass is lit and fogged by.
struct MeshFrameUniforms {
    glm::mat4 viewProj{1.0f};
    glm::mat4 lightViewProj{1.0f};
    glm::vec3 toLight{0.0f, 1.0f, 0.0f}; // unit length
    glm::vec3 lightColor{0.0f};          // colour times intensity
    glm::vec3 ambientSky{0.0f};
    glm::vec3 ambientGround{0.0f};
    float shadowStrength = 0.0f; // 0: the shadow map is not sampled in effect
    glm::vec2 shadowTexel{1.0f};
    glm::vec3 cameraPos{0.0f};
    glm::vec3 fogColor{0.0f};
    glm::vec2 fogRange{1e30f, 2e30f}; // start, end; off: both beyond any distance
};

// `shadowMapSize` in texels; `shadows` false when no shadow map is drawn.
[[nodiscard]] MeshFrameUniforms
MakeMeshFrameUniforms(const CameraView& camera, const CameraMatrices& matrices, const Lighting& lighting,
                      const glm::mat4& lightViewProj, int shadowMapSize, bool shadows);

class MeshProgram {
public:
    [[nodiscard]] bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
    [[nodiscard]] bool IsBuilt() const { return m_shader.IsValid(); }
    void Use() const { m_shader.Use(); }
    [[nodiscard]] const Shader& GetShader() const { return m_shader; }

    // These set uniforms of the program in use: call Use first. The shadow
    // map is sampled from texture unit 0.
    void SetFrame(const MeshFrameUniforms& frame) const;
    void SetMaterial(const Material& material) const;
    // Skinned programs: mesh space to world space per bone.
    void SetBonePalette(std::span<const glm::mat4> palette) const;

private:
    Shader m_shader;
    int m_viewProj = -1, m_lightViewProj = -1;
    int m_baseColor = -1, m_emission = -1, m_glowColor = -1, m_unlit = -1;
    int m_toLight = -1, m_lightColor = -1, m_ambientSky = -1, m_ambientGround = -1;
    int m_shadowMap = -1, m_shadowStrength = -1, m_shadowTexel = -1;
    int m_cameraPos = -1, m_fogColor = -1, m_fogRange = -1;
    int m_bones = -1;
};

} // namespace eng
