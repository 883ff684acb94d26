/*
 * Sizes a canvas to the screen and keeps it listed with the UI system while it is enabled.
 * UiSystem calls FitScreen in its layout pass and then hands the resulting rectangle to the
 * elements below.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void Canvas::DeclareFields(FieldList<Canvas>& f) {
    f.Add("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::FitScreen(glm::vec2 screenSize) {
    const CanvasScaler* scaler = Object().GetComponent<CanvasScaler>();
    m_scaleFactor = scaler != nullptr && scaler->Enabled() ? scaler->ScaleFactorFor(screenSize) : 1.0f;
    // A 1080 x 1920 screen at factor 2 gives 540 x 960 units, from (-270, -480) to (270, 480). The
    // transform scale set below turns them back into pixels.
    const glm::vec2 size = screenSize / m_scaleFactor;
    m_rect = UiRect{-size * 0.5f, size * 0.5f};
    Transform& t = GetTransform();
    const Vec3 position{screenSize.x * 0.5f, screenSize.y * 0.5f, 0.0f};
    if (t.Position() != position) t.SetPosition(position);
    const Vec3 scale{m_scaleFactor, m_scaleFactor, 1.0f};
    if (t.LocalScale() != scale) t.SetLocalScale(scale);
    if (t.LocalRotation() != QuatIdentity()) t.SetLocalRotation(QuatIdentity());
}

void Canvas::OnEnable() {
    if (m_registered) return;
    Engine::Get().GetOrCreateSystem<UiSystem>().Add(this);
    m_registered = true;
}

void Canvas::OnDisable() {
    if (!m_registered) return;
    if (Engine::Exists()) {
        if (auto* system = Engine::Get().FindSystem<UiSystem>()) system->Remove(this);
    }
    m_registered = false;
}

// When OnDisable has already run, m_registered is false and this second call does nothing.
void Canvas::OnDestroy() {
    OnDisable();
}

} // namespace eng
