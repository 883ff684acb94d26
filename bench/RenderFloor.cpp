/*
 * Times a fixed scene, one lit wall filling an offscreen target, and gives the median of the frame
 * times. Init has to succeed before MedianMs is called, because it makes the target, renderer and
 * mesh that the timed loop draws with.
 */
#include "bench/RenderFloor.h"

#include "bench/FrameTimes.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshShape.h"
#include "engine/render/RenderView.h"

#include <glm/gtc/matrix_transform.hpp>

#include <chrono>

namespace bench {

// Stops at the first step that fails; `error` must not be null, as it is written without a check.
bool RenderFloor::Init(int width, int height, std::string* error) {
    if (!m_target.Create(width, height, 0)) {
        *error = "no offscreen target for the render floor";
        return false;
    }
    if (!m_renderer.Init(error)) return false;
    if (!m_wall.Upload(eng::MakeMeshData(eng::MeshShape::Box))) {
        *error = "the render floor's mesh did not upload";
        return false;
    }
    return true;
}

double RenderFloor::MedianMs(int frames) {
    using Clock = std::chrono::steady_clock;
    // A wall far wider than the view, straight ahead: every pixel is shaded
    // once; the lit material receives shadows, as the road does, and casts
    // none (the shadow map is only cleared).
    static const eng::Material material = [] {
        eng::Material m;
        m.castsShadows = false;
        return m;
    }();
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 10.0f)),
                                       glm::vec3(200.0f, 200.0f, 1.0f));
    eng::CameraView camera;
    camera.clearMode = eng::ClearMode::Color;
    const eng::Lighting lighting;
    // `frames` must not be negative: the cast would turn -1 into a huge size.
    FrameTimes times(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point start = Clock::now();
        m_renderer.BeginFrame();
        m_renderer.Submit(m_wall, material, world);
        eng::FrameStats stats;
        m_renderer.Render(camera, lighting, m_target.DrawFramebuffer(), m_target.Width(), m_target.Height(),
                          stats);
        // Waits for the GPU, so the time covers the drawing and not just the queuing of commands.
        glFinish();
        times.Add(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Seconds to milliseconds: 0.004 gives 4. No frames are run untimed first, but a slow first
    // one barely moves a median.
    return times.MedianSeconds() * 1e3;
}

} // namespace bench
