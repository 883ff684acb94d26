/*
 * Turns a camera's position, rotation and lens settings into view and projection matrices,
 * clamping the settings so that the projection stays finite.
 */
#include "engine/render/RenderView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace eng {

CameraMatrices ComputeCameraMatrices(const CameraView& camera, float aspect) {
    CameraMatrices m;
    const glm::mat3 basis = glm::mat3_cast(camera.rotation);
    m.right = basis[0];
    m.up = basis[1];
    m.forward = basis[2];
    m.view = glm::lookAtLH(camera.position, camera.position + m.forward, m.up);
    const float nearClip = std::max(camera.nearClip, 1e-4f);
    // Keeps the depth range from being empty: near 0.3 with far 0.1 gives far 0.6.
    const float farClip = std::max(camera.farClip, nearClip * 2.0f);
    const float fov = glm::radians(std::clamp(camera.fovYDegrees, 1.0f, 179.0f));
    m.projection = glm::perspectiveLH_NO(fov, std::max(aspect, 1e-4f), nearClip, farClip);
    m.viewProjection = m.projection * m.view;
    return m;
}

} // namespace eng
