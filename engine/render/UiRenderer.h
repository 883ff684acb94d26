#pragma once
// Draws the 2D overlay: coloured or textured quads and distance-field text,
// in screen pixels with the origin at the bottom-left. Quads are recorded
// in order and drawn in as few calls as texture changes allow (the font
// atlas sits on its own texture unit, so text never breaks a batch).

#include "engine/render/FrameStats.h"
#include "engine/render/PassTimer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FontAtlas;

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    [[nodiscard]] bool Init(std::string* error);
    // Uploads the font atlas used by DrawText.
    [[nodiscard]] bool SetFont(const FontAtlas& font);
    [[nodiscard]] const FontAtlas* Font() const { return m_font; }

    // Starts recording a frame for a screen of this size in pixels.
    void Begin(int width, int height);
    // A quad given by its corners in screen pixels: bottom-left,
    // bottom-right, top-right, top-left. `texture` null draws plain colour;
    // uv (0,0) is the texture's top-left.
    void DrawQuad(const glm::vec2 (&corners)[4], const glm::vec4& color, const Texture* texture = nullptr,
                  const glm::vec2& uvTopLeft = {0.0f, 0.0f}, const glm::vec2& uvBottomRight = {1.0f, 1.0f});
    // Glyphs placed in a local space that `toScreen` maps to pixels.
    // `outline` widens the shape by that many screen pixels (0 = none);
    // `pixelScale` is how many screen pixels one local unit covers.
    void DrawGlyphs(const std::vector<PlacedGlyph>& glyphs, const glm::mat4& toScreen, float pixelScale,
                    const glm::vec4& color, float fontSize, float outline = 0.0f);
    // Draws everything recorded since Begin into `framebuffer` over what is
    // there, adding to `stats`.
    void End(unsigned framebuffer, FrameStats& stats);

    // Benchmarks: End waits for the GPU before and after the overlay and
    // adds its time to FrameStats::passMs (see PassTimer).
    void SetPassTiming(bool on) { m_passTimer.SetOn(on); }

    [[nodiscard]] int QueuedQuads() const { return static_cast<int>(m_vertices.size() / 6); }

private:
    struct Vertex {
        glm::vec2 position{0.0f};
        glm::vec2 uv{0.0f};
        std::uint8_t color[4] = {255, 255, 255, 255};
        std::uint8_t params[4] = {0, 0, 0, 0}; // mode, edge, band, unused
    };
    struct Run {
        shaders::UiLook look = shaders::UiLook::Plain;
        unsigned texture = 0;
        int first = 0;
        int count = 0;
    };
    void PushQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color,
                  unsigned texture, const std::uint8_t (&params)[4]);

    // One program per look (by shaders::UiLook) with its uniforms.
    struct LookProgram {
        Shader shader;
        int screenSize = -1;
        int sprite = -1;
        int font = -1;
    };
    LookProgram m_programs[3];
    Texture m_white;
    Texture m_fontTexture;
    const FontAtlas* m_font = nullptr;
    unsigned m_vao = 0;
    unsigned m_vbo = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_ready = false;
    PassTimer m_passTimer;
    std::vector<Vertex> m_vertices;
    std::vector<Run> m_runs;
};

} // namespace eng
