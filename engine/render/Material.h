#pragma once
// How a surface looks. Materials are shared between renderers and never
// changed per renderer: per-renderer differences go into a PropertyBlock.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>

namespace eng {

enum class Shading {
    Lit,   // directional light, ambient and shadows
    Unlit, // base colour as is
};

struct Material {
    std::string name;
    glm::vec4 baseColor{1.0f};
    // Always added on top of the shaded colour.
    glm::vec3 emission{0.0f};
    // Added scaled by the renderer's "_Override" value (0 = no glow).
    glm::vec3 glowColor{1.0f, 0.95f, 0.7f};
    Shading shading = Shading::Lit;
    bool castsShadows = true;
    bool receivesShadows = true;
};

} // namespace eng
