#pragma once
// What one rendered frame cost, counted by the renderers.

namespace eng {

struct FrameStats {
    int drawCalls = 0;       // every draw call of the frame, all passes
    int triangles = 0;       // triangles submitted by those calls
    int shadowDrawCalls = 0; // of drawCalls: the shadow map pass
    int meshInstances = 0;   // mesh copies drawn in the main pass
    int culledInstances = 0; // mesh copies outside the camera's view
    int particles = 0;
    int uiDrawCalls = 0; // of drawCalls: the UI overlay
    int uiQuads = 0;

    void Reset() { *this = FrameStats{}; }
};

} // namespace eng
