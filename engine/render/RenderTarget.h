#pragma once
// An offscreen framebuffer of any size: RGBA8 colour and a depth buffer,
// optionally multisampled (resolved before reading). Used for headless
// frames, screenshots and tests.

#include <cstdint>
#include <vector>

namespace eng {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // `samples` 0 or 1 means no multisampling; larger counts are clamped to
    // what the context supports. Returns false when the framebuffer is
    // incomplete or the size is not positive.
    [[nodiscard]] bool Create(int width, int height, int samples = 0);

    // The framebuffer to draw into.
    [[nodiscard]] unsigned DrawFramebuffer() const { return m_drawFbo; }
    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] int Samples() const { return m_samples; }

    // Resolves multisampling and reads the colour as RGBA rows from the top
    // of the image. `pixels` is resized to width * height * 4.
    void ReadPixels(std::vector<std::uint8_t>& pixels);

private:
    void Release();
    unsigned m_drawFbo = 0;
    unsigned m_resolveFbo = 0;
    unsigned m_colorRb = 0;
    unsigned m_depthRb = 0;
    unsigned m_resolveColorRb = 0;
    int m_width = 0;
    int m_height = 0;
    int m_samples = 0;
};

// Reads the bound framebuffer's colour (width x height from the origin) as
// RGBA rows from the top.
void ReadFramebufferPixels(unsigned framebuffer, int width, int height, std::vector<std::uint8_t>& pixels);

} // namespace eng
