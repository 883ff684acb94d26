#pragma once
// A thin layer over the GL state the scene passes draw with. Each pass names
// its fixed-function state as a PassState and applies it whole, so no pass
// depends on what the pass before it left behind; uniforms are set by value
// type. Only engine/render uses it.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <span>

namespace eng {

enum class Blend {
    Off,
    Alpha, // straight alpha over what is there; alpha itself accumulates coverage
};

struct PassState {
    bool depthTest = true; // passes at less or equal depth
    bool depthWrite = true;
    // Back faces are culled; front faces wind clockwise on screen (see MeshData.h).
    bool cullBackFaces = true;
    Blend blend = Blend::Off;
    // Pushes depth away from the light for shadow casters; (0, 0) is off.
    float polygonOffsetFactor = 0.0f;
    float polygonOffsetUnits = 0.0f;
};

// Sets every part of `state`, whatever was set before. Colour writes are
// on and the scissor test is off in every pass.
void ApplyPassState(const PassState& state);

// Draws into `framebuffer` (0 = the window) over its whole size.
void BindTarget(unsigned framebuffer, int width, int height);
void ClearDepth();
// Clears colour (alpha to 1) and depth (to the far plane).
void ClearColorAndDepth(const glm::vec3& color);
// Binds a 2D texture (0 = none) to texture unit `unit`.
void BindTexture2D(int unit, unsigned texture);

// Uniforms of the program in use; location -1 is ignored, as in GL.
void SetUniform(int location, float value);
void SetUniform(int location, int value);
void SetUniform(int location, const glm::vec2& value);
void SetUniform(int location, const glm::vec3& value);
void SetUniform(int location, const glm::vec4& value);
void SetUniform(int location, const glm::mat4& value);
// An array of matrices from its first element on.
void SetUniform(int location, std::span<const glm::mat4> values);

} // namespace eng
