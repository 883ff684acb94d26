#pragma once
// The least a rendered frame of the game costs on this machine and driver:
// the shadow map's clear, the target's clear and one full-screen surface
// drawn with the lit, shadowed mesh shader (what the road costs where it
// fills the screen). Measured in the same run as a game frame, so that the
// game's frame can be given as a multiple of it, which a busy machine
// changes far less than the times themselves.

#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"

#include <string>

namespace bench {

class RenderFloor {
public:
    // Needs a current GL context; false (with the reason) when the target
    // or the shaders cannot be made.
    [[nodiscard]] bool Init(int width, int height, std::string* error);
    // The median of `frames` such frames, each finished (glFinish), in ms.
    [[nodiscard]] double MedianMs(int frames);

private:
    eng::RenderTarget m_target;
    eng::SceneRenderer m_renderer;
    eng::Mesh m_wall;
};

} // namespace bench
