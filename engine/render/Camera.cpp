/*
 * Turns a camera component into a CameraView and keeps it listed with the RenderSystem while it is
 * enabled. View() snapshots the transform and fields, WorldToScreenPoint() projects through
 * matrices built from that same snapshot, and Main() asks the RenderSystem for its camera.
 * OnEnable and OnDisable pair up through m_registered, so repeated calls neither add nor remove
 * twice.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

#include <cmath>

namespace eng {

void Camera::DeclareFields(FieldList<Camera>& f) {
    f.Add("fieldOfView", &Camera::fieldOfView);
    f.Add("nearClip", &Camera::nearClip);
    f.Add("farClip", &Camera::farClip);
    f.Add("skyGradient", &Camera::skyGradient);
    f.Add("backgroundColor", &Camera::backgroundColor);
    f.Add("skyTop", &Camera::skyTop);
    f.Add("skyHorizon", &Camera::skyHorizon);
    f.Add("skyBottom", &Camera::skyBottom);
}

CameraView Camera::View() const {
    CameraView v;
    const Transform& t = GetTransform();
    v.position = t.Position();
    v.rotation = t.Rotation();
    v.fovYDegrees = fieldOfView;
    v.nearClip = nearClip;
    v.farClip = farClip;
    // Zero, negative, infinite and NaN scales all fall back to 1, so the view carries a positive,
    // finite factor.
    v.distanceScale = std::isfinite(distanceScale) && distanceScale > 0.0f ? distanceScale : 1.0f;
    v.clearMode = skyGradient ? ClearMode::Sky : ClearMode::Color;
    v.clearColor = backgroundColor.ToVec4();
    v.skyTop = {skyTop.r, skyTop.g, skyTop.b};
    v.skyHorizon = {skyHorizon.r, skyHorizon.g, skyHorizon.b};
    v.skyBottom = {skyBottom.r, skyBottom.g, skyBottom.b};
    return v;
}

std::optional<glm::vec2> Camera::WorldToScreenPoint(const Vec3& world, glm::vec2 screenSize) const {
    if (!(screenSize.x > 0.0f) || !(screenSize.y > 0.0f)) return std::nullopt;
    const CameraMatrices m = ComputeCameraMatrices(View(), screenSize.x / screenSize.y);
    const glm::vec4 clip = m.viewProjection * glm::vec4(world, 1.0f);
    // At w = 0 the divide below fails, and a negative w would mirror a point behind the camera
    // onto the screen.
    if (!(clip.w > 0.0f)) return std::nullopt;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 to 0..size: ndc (0, 0.5) on 800 x 600 gives (400, 450).
    return (ndc * 0.5f + 0.5f) * screenSize;
}

Camera* Camera::Main() {
    if (!Engine::Exists()) return nullptr;
    auto* system = Engine::Get().FindSystem<RenderSystem>();
    return system != nullptr ? system->MainCamera() : nullptr;
}

void Camera::OnEnable() {
    if (m_registered) return;
    Engine::Get().GetOrCreateSystem<RenderSystem>().Add(this);
    m_registered = true;
}

void Camera::OnDisable() {
    if (!m_registered) return;
    // The engine may already be gone; the flag is cleared regardless.
    if (Engine::Exists()) {
        if (auto* system = Engine::Get().FindSystem<RenderSystem>()) system->Remove(this);
    }
    m_registered = false;
}

void Camera::OnDestroy() {
    OnDisable();
}

} // namespace eng
