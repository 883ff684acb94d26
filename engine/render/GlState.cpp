/*
 * Turns a pass description into GL calls and wraps the target, clear, texture and uniform calls
 * used around it. Nothing is cached here: the state lives in the current GL context, which must
 * exist first. Clears obey the write masks and scissor test that ApplyPassState sets, so the order
 * of the two matters.
 */
#include "engine/render/GlState.h"

#include "engine/render/GlFunctions.h"

#include <glm/gtc/type_ptr.hpp>

namespace eng {

namespace {

void SetCapability(GLenum capability, bool on) {
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

void ApplyPassState(const PassState& state) {
    SetCapability(GL_DEPTH_TEST, state.depthTest);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    SetCapability(GL_CULL_FACE, state.cullBackFaces);
    glCullFace(GL_BACK);
    // Our triangles wind clockwise as seen from outside in the left-handed
    // world (see MeshData.h), which the projection keeps on screen.
    glFrontFace(GL_CW);
    SetCapability(GL_BLEND, state.blend != Blend::Off);
    // Alpha has its own factors: a source alpha of 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. With
    // blending off, the old factors stay set but have no effect.
    if (state.blend == Blend::Alpha)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Either value alone turns the offset on.
    const bool offset = state.polygonOffsetFactor != 0.0f || state.polygonOffsetUnits != 0.0f;
    SetCapability(GL_POLYGON_OFFSET_FILL, offset);
    if (offset) glPolygonOffset(state.polygonOffsetFactor, state.polygonOffsetUnits);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
}

void BindTarget(unsigned framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

// Takes effect only while depth writes are on, because glClear obeys the depth mask.
void ClearDepth() {
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ClearColorAndDepth(const glm::vec3& color) {
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void BindTexture2D(int unit, unsigned texture) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

void SetUniform(int location, float value) {
    glUniform1f(location, value);
}

void SetUniform(int location, int value) {
    glUniform1i(location, value);
}

void SetUniform(int location, const glm::vec2& value) {
    glUniform2f(location, value.x, value.y);
}

void SetUniform(int location, const glm::vec3& value) {
    glUniform3f(location, value.x, value.y, value.z);
}

void SetUniform(int location, const glm::vec4& value) {
    glUniform4f(location, value.x, value.y, value.z, value.w);
}

void SetUniform(int location, const glm::mat4& value) {
    // glm stores matrices by column, as GL expects, so no transpose is needed.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void SetUniform(int location, std::span<const glm::mat4> values) {
    // An empty span has no values[0] to point at.
    if (values.empty()) return;
    glUniformMatrix4fv(location, static_cast<GLsizei>(values.size()), GL_FALSE, glm::value_ptr(values[0]));
}

} // namespace eng
