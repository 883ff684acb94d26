#pragma once
// A perspective camera looking along its object's +z. The first enabled
// camera is the one the frame is drawn through.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/render/RenderView.h"

#include <glm/vec2.hpp>

#include <optional>

namespace eng {

class Camera : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 500.0f;
    // Scales the light's shadow distance and fog range for this camera: a
    // camera that backs away to show the same picture smaller keeps its
    // shadows and haze where they were (1 = as the light says). Set by
    // code, not saved.
    float distanceScale = 1.0f;
    // true: the sky gradient behind everything; false: backgroundColor.
    bool skyGradient = true;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    Color skyTop{0.30f, 0.62f, 0.98f, 1.0f};
    Color skyHorizon{0.78f, 0.90f, 1.0f, 1.0f};
    Color skyBottom{0.62f, 0.74f, 0.92f, 1.0f};

    // The view this camera gives from where its object is now.
    [[nodiscard]] CameraView View() const;
    // Where `world` appears on a screen of `screenSize` pixels, in pixels
    // from the bottom-left corner (y up); nothing for a point behind the
    // camera or a screen of no size.
    [[nodiscard]] std::optional<glm::vec2> WorldToScreenPoint(const Vec3& world, glm::vec2 screenSize) const;
    // The camera frames are drawn through; null when none is enabled.
    [[nodiscard]] static Camera* Main();

    static void DeclareFields(FieldList<Camera>& f);

private:
    bool m_registered = false;
};

} // namespace eng
