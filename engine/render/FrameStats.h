#pragma once
// What one rendered frame cost, counted by the renderers.

namespace eng {

// The parts of a rendered frame, in the order they are drawn.
enum class RenderPass {
    Shadow,         // the shadow map: its clear and the casters' depth
    MainClear,      // the target's clear (depth alone under a sky)
    Sky,            // the sky gradient over the whole target
    Opaque,         // meshes drawn without sampling the shadow map
    OpaqueShadowed, // meshes that sample it
    Particles,
    Ui,
    Count
};

struct FrameStats {
    int drawCalls = 0;       // every draw call of the frame, all passes
    int triangles = 0;       // triangles submitted by those calls
    int shadowDrawCalls = 0; // of drawCalls: the shadow map pass
    int meshInstances = 0;   // mesh copies drawn in the main pass
    int culledInstances = 0; // mesh copies outside the camera's view
    int particles = 0;
    int uiDrawCalls = 0; // of drawCalls: the UI overlay
    int uiQuads = 0;
    // Wall time of each pass in ms (by RenderPass), measured only while the
    // renderers time their passes (RenderSystem::SetPassTiming): each pass
    // then waits for the GPU before and after it, which costs time itself.
    double passMs[static_cast<int>(RenderPass::Count)] = {};

    void Reset() { *this = FrameStats{}; }
};

} // namespace eng
