#include "engine/render/ShadowMap.h"

#include "engine/render/GlFunctions.h"
#include "engine/render/Hexahedron.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

ShadowMap::~ShadowMap() {
    Release();
}

void ShadowMap::Release() {
    if (!GetGlCaps().loaded) return; // no GL context was ever made
    if (m_fbo != 0) glDeleteFramebuffers(1, &m_fbo);
    if (m_texture != 0) glDeleteTextures(1, &m_texture);
    m_fbo = m_texture = 0;
    m_size = 0;
}

namespace {

int ClampedSize(int size) {
    return std::clamp(size, 64, 8192);
}

} // namespace

bool ShadowMap::EnsureSize(int size) {
    size = ClampedSize(size);
    if (size == m_size && m_fbo != 0) return true;
    Release();
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Release();
        return false;
    }
    m_size = size;
    return true;
}

namespace {

// The light's view steps its half size in these units (see Fit).
constexpr float kFitStep = 0.25f;

float StepUp(float halfSize) {
    return std::max(std::ceil(halfSize / kFitStep), 1.0f) * kFitStep;
}

} // namespace

void ShadowMap::Fit(const CameraView& camera, const CameraMatrices& matrices, float aspect,
                    const Lighting& lighting, const Bounds* receivers) {
    // The camera's view from the near plane out to the shadow distance.
    const float nearD = std::max(camera.nearClip, 0.01f);
    const float farD = std::max(std::min(camera.farClip, lighting.shadowDistance), nearD + 0.1f);
    const float tanHalf = std::tan(glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f)) * 0.5f);
    Hexahedron view;
    int n = 0;
    for (float d : {nearD, farD}) {
        const float h = d * tanHalf;
        const float w = h * aspect;
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                view.corners[n++] = camera.position + matrices.forward * d + matrices.right * (sx * w) +
                                    matrices.up * (sy * h);
            }
        }
    }
    // Its bounding sphere sets the depth range (and with it what the
    // shader's depth bias means in world units), whatever the fit.
    glm::vec3 centre{0.0f};
    for (const glm::vec3& c : view.corners)
        centre += c;
    centre /= 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : view.corners)
        radius = std::max(radius, glm::distance(c, centre));
    radius = std::ceil(radius * 4.0f) / 4.0f; // steady size while the camera turns a little

    glm::vec3 dir = lighting.direction;
    if (glm::length(dir) < 1e-6f) dir = {0.0f, -1.0f, 0.0f};
    dir = glm::normalize(dir);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 lightView = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    const glm::vec3 sphereCentre = glm::vec3(lightView * glm::vec4(centre, 1.0f));

    // Across the light: the sphere, or the bounds (in the light's frame) of
    // the view's overlap with the receivers' box where there is one.
    glm::vec2 middle{sphereCentre};
    glm::vec2 half{radius};
    glm::vec3 overlap[kMaxOverlapCorners];
    const int count =
        receivers != nullptr ? OverlapCorners(view, Hexahedron::FromBounds(*receivers), overlap) : 0;
    if (count > 0) {
        glm::vec2 lo{std::numeric_limits<float>::max()};
        glm::vec2 hi{std::numeric_limits<float>::lowest()};
        for (int i = 0; i < count; ++i) {
            const glm::vec2 p{lightView * glm::vec4(overlap[i], 1.0f)};
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        middle = (lo + hi) * 0.5f;
        half = glm::min(glm::vec2(StepUp((hi.x - lo.x) * 0.5f), StepUp((hi.y - lo.y) * 0.5f)), half);
    }
    // In texels of the size the map has (or is given, before it is made).
    const glm::vec2 texel = 2.0f * half / static_cast<float>(ClampedSize(lighting.shadowMapSize));
    m_texelWorldSize = std::max(texel.x, texel.y);
    middle = glm::floor(middle / texel) * texel;
    // Casters up to this far beyond the sphere, towards the light, still
    // throw shadows into it.
    const float behind = 60.0f;
    const glm::mat4 projection =
        glm::orthoLH_NO(middle.x - half.x, middle.x + half.x, middle.y - half.y, middle.y + half.y,
                        sphereCentre.z - radius - behind, sphereCentre.z + radius);
    m_lightViewProj = projection * lightView;
}

} // namespace eng
