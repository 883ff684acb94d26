#pragma once
// A depth texture rendered from the directional light, sampled with
// hardware comparison (2 x 2 filtering per tap) by the lit shader.

#include "engine/render/Bounds.h"
#include "engine/render/RenderView.h"

#include <glm/mat4x4.hpp>

namespace eng {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // (Re)creates the texture when the size changes. Returns false when the
    // framebuffer cannot be made.
    [[nodiscard]] bool EnsureSize(int size);

    // Fits the light's view around the part of the camera's view that lies
    // within `lighting.shadowDistance` and, given `receivers` (the box
    // around what samples the map), within that box: the map's texels go
    // where shadows can show. Its size steps in whole quarter units and its
    // place in whole texels, so that shadows do not shimmer as the camera
    // moves.
    void Fit(const CameraView& camera, const CameraMatrices& matrices, float aspect, const Lighting& lighting,
             const Bounds* receivers = nullptr);

    [[nodiscard]] const glm::mat4& LightViewProjection() const { return m_lightViewProj; }
    [[nodiscard]] unsigned Framebuffer() const { return m_fbo; }
    [[nodiscard]] unsigned TextureId() const { return m_texture; }
    [[nodiscard]] int Size() const { return m_size; }
    // The width of one texel in world units, as of the last Fit.
    [[nodiscard]] float TexelWorldSize() const { return m_texelWorldSize; }

private:
    void Release();
    unsigned m_fbo = 0;
    unsigned m_texture = 0;
    int m_size = 0;
    glm::mat4 m_lightViewProj{1.0f};
    float m_texelWorldSize = 0.0f;
};

} // namespace eng
