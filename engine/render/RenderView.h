#pragma once
// What one frame is seen through: the camera and the lighting around it.
// The world is left-handed (x right, y up, z forward); a camera looks along
// its local +z.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace eng {

enum class ClearMode {
    Sky,   // vertical gradient, top / horizon / bottom
    Color, // one flat colour
};

struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fovYDegrees = 60.0f;
    float nearClip = 0.3f;
    float farClip = 500.0f;
    // Applied to the lighting's shadow distance and fog range.
    float distanceScale = 1.0f;
    ClearMode clearMode = ClearMode::Sky;
    glm::vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec3 skyTop{0.30f, 0.62f, 0.98f};
    glm::vec3 skyHorizon{0.78f, 0.90f, 1.0f};
    glm::vec3 skyBottom{0.62f, 0.74f, 0.92f};
};

struct Lighting {
    // The direction the light travels (from the light into the scene).
    glm::vec3 direction{-0.35f, -0.85f, 0.40f};
    glm::vec3 color{1.0f, 0.97f, 0.90f};
    float intensity = 0.85f;
    // Hemisphere ambient: colour from above and from below.
    glm::vec3 ambientSky{0.55f, 0.60f, 0.72f};
    glm::vec3 ambientGround{0.38f, 0.34f, 0.36f};
    bool shadows = true;
    // How far from the camera shadows are drawn, in world units.
    float shadowDistance = 40.0f;
    float shadowStrength = 0.55f;
    int shadowMapSize = 1024;
    // Linear distance fog towards `fogColor`; off when fogEnd <= fogStart.
    glm::vec3 fogColor{0.78f, 0.90f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
};

// Matrices derived from a camera for a target of the given aspect ratio.
struct CameraMatrices {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

[[nodiscard]] CameraMatrices ComputeCameraMatrices(const CameraView& camera, float aspect);

} // namespace eng
