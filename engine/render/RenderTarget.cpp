/*
 * Owns the GL framebuffers and renderbuffers of an offscreen image and copies its colour back to
 * memory. Create starts with Release, so one object can be created again at another size, and a
 * failed Create also ends in Release. ReadPixels needs a successful Create first: it resolves a
 * multisampled image into a second framebuffer, then hands the framebuffer holding plain pixels to
 * ReadFramebufferPixels, which reads it and turns it upright.
 */
#include "engine/render/RenderTarget.h"

#include "engine/render/GlFunctions.h"

#include <algorithm>
#include <cstring>

namespace eng {

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Release() {
    if (!GetGlCaps().loaded) return; // no GL context was ever made
    if (m_drawFbo != 0) glDeleteFramebuffers(1, &m_drawFbo);
    if (m_resolveFbo != 0) glDeleteFramebuffers(1, &m_resolveFbo);
    const unsigned rbs[] = {m_colorRb, m_depthRb, m_resolveColorRb};
    for (unsigned rb : rbs) {
        if (rb != 0) glDeleteRenderbuffers(1, &rb);
    }
    // Zeroed names turn a second Release, from Create or the destructor, into a no-op instead of a
    // second delete.
    m_drawFbo = m_resolveFbo = m_colorRb = m_depthRb = m_resolveColorRb = 0;
}

bool RenderTarget::Create(int width, int height, int samples) {
    Release();
    if (width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    // With a limit of 4, a request for 8 becomes 4 and a request for 1 becomes 0. A limit of 1
    // would leave 1 here, which the next line turns into 0, so later code only has to test
    // m_samples > 0.
    m_samples = samples > 1 ? std::min(samples, GetGlCaps().maxSamples) : 0;
    if (m_samples < 2) m_samples = 0;

    glGenFramebuffers(1, &m_drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glGenRenderbuffers(1, &m_colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorRb);
    // Zero samples gives ordinary storage, so one path serves both cases. Colour and depth need
    // equal sample counts for the framebuffer to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorRb);
    glGenRenderbuffers(1, &m_depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRb);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // Only colour is resolved, so this framebuffer has no depth buffer.
    if (complete && m_samples > 0) {
        glGenFramebuffers(1, &m_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
        glGenRenderbuffers(1, &m_resolveColorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, m_resolveColorRb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveColorRb);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Release();
        return false;
    }
    return true;
}

void RenderTarget::ReadPixels(std::vector<std::uint8_t>& pixels) {
    unsigned source = m_drawFbo;
    if (m_samples > 0) {
        // glReadPixels cannot read a multisampled framebuffer, so a blit between equal rectangles
        // averages the samples first.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = m_resolveFbo;
    }
    ReadFramebufferPixels(source, m_width, m_height, pixels);
}

void ReadFramebufferPixels(unsigned framebuffer, int width, int height, std::vector<std::uint8_t>& pixels) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    pixels.resize(rowBytes * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL returns the bottom row first; images are stored top row first.
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from both ends inwards. With height 5, rows 0 and 4 and then 1 and 3 change
    // places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + rowBytes * static_cast<std::size_t>(y);
        std::uint8_t* b = pixels.data() + rowBytes * static_cast<std::size_t>(height - 1 - y);
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

} // namespace eng
