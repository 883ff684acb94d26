/*
 * Records a frame's quads as vertices on the CPU and draws them in one pass. After a successful
 * Init, each frame goes Begin, then DrawQuad and DrawGlyphs, then End. Both draw methods feed
 * PushQuad, which appends six vertices and extends the last run or opens a new one when texture or
 * look changes. End uploads all the vertices at once and issues one draw call per run, in
 * recording order, so later quads cover earlier ones.
 */
#include "engine/render/UiRenderer.h"

#include "engine/render/FontAtlas.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/ShaderSources.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng {

namespace {

// Clamps first so the cast cannot wrap, then rounds to nearest: 0.5 becomes 127.5 and is stored as
// 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// The textures and shaders are members with their own cleanup, so just the buffer and vertex array
// are deleted here. An id of 0 means Init did not get as far as creating it.
UiRenderer::~UiRenderer() {
    if (!GetGlCaps().loaded) return; // no GL context was ever made
    if (m_vbo != 0) glDeleteBuffers(1, &m_vbo);
    if (m_vao != 0) glDeleteVertexArrays(1, &m_vao);
}

bool UiRenderer::Init(std::string* error) {
    // Stays false until every step has succeeded, and End draws nothing while it is false.
    m_ready = false;
    if (!GetGlCaps().loaded) {
        if (error != nullptr) *error = "no GL context";
        return false;
    }
    std::string detail;
    for (shaders::UiLook look : {shaders::UiLook::Plain, shaders::UiLook::Sprite, shaders::UiLook::Glyph}) {
        LookProgram& program = m_programs[static_cast<int>(look)];
        if (!program.shader.Build(shaders::UiVertex, shaders::UiFragmentSource(look).c_str(), &detail)) {
            if (error != nullptr) *error = "UI shader: " + detail;
            return false;
        }
        program.screenSize = program.shader.Uniform("uScreenSize");
        program.sprite = program.shader.Uniform("uSprite");
        program.font = program.shader.Uniform("uFont");
    }
    // Stands in for the texture of untextured quads; PushQuad also recognises the plain look by
    // this texture's id.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    if (!m_white.Create(1, 1, TextureFormat::Rgba8, white)) return false;
    // Until a font is set, text samples an empty distance field.
    const std::uint8_t nothing[1] = {0};
    if (!m_fontTexture.Create(1, 1, TextureFormat::R8, nothing)) return false;

    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // Each attribute call stores the currently bound m_vbo in the vertex array, so the buffer has
    // to be bound before these calls. The offsets follow Vertex, and the locations 0 to 3 must
    // match the vertex shader's inputs.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0; the same goes for params
    // below.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, params)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_vertices.reserve(6 * 1024);
    m_runs.reserve(64);
    m_ready = true;
    return true;
}

// Keeps a pointer to `font` as well as uploading its pixels, so the atlas must outlive its use by
// DrawGlyphs. An invalid font is refused before anything changes, leaving the earlier one in
// place.
bool UiRenderer::SetFont(const FontAtlas& font) {
    if (!font.IsValid()) return false;
    if (!m_fontTexture.Create(font.Width(), font.Height(), TextureFormat::R8, font.Pixels().data()))
        return false;
    m_font = &font;
    return true;
}

// End does not empty the lists, so without this call the previous frame's quads would be drawn
// again.
void UiRenderer::Begin(int width, int height) {
    m_width = width;
    m_height = height;
    m_vertices.clear();
    m_runs.clear();
}

void UiRenderer::PushQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const glm::vec4& color,
                          unsigned texture, const std::uint8_t (&params)[4]) {
    // Fully transparent quads are dropped here and do not split a run.
    if (color.a <= 0.0f) return;
    const shaders::UiLook look = params[0] != 0            ? shaders::UiLook::Glyph
                                 : texture == m_white.Id() ? shaders::UiLook::Plain
                                                           : shaders::UiLook::Sprite;
    // Compares with the last run alone, since joining an earlier one would change what covers
    // what. Two quads of one sprite followed by a glyph give runs (first 0, count 12) and (first
    // 12, count 6). Glyphs and plain quads share the white texture's id but still get separate
    // runs, because their looks differ.
    if (m_runs.empty() || m_runs.back().texture != texture || m_runs.back().look != look) {
        m_runs.push_back(Run{look, texture, static_cast<int>(m_vertices.size()), 0});
    }
    Vertex v;
    v.color[0] = ToByte(color.r);
    v.color[1] = ToByte(color.g);
    v.color[2] = ToByte(color.b);
    v.color[3] = ToByte(color.a);
    for (int k = 0; k < 4; ++k)
        v.params[k] = params[k];
    // Two triangles sharing the diagonal from corner 0 to corner 2, written out in full because
    // drawing uses no index buffer.
    for (int corner : {0, 1, 2, 0, 2, 3}) {
        v.position = corners[corner];
        v.uv = uvs[corner];
        m_vertices.push_back(v);
    }
    m_runs.back().count += 6;
}

void UiRenderer::DrawQuad(const glm::vec2 (&corners)[4], const glm::vec4& color, const Texture* texture,
                          const glm::vec2& uvTopLeft, const glm::vec2& uvBottomRight) {
    // Corners start at the bottom-left while v grows downwards, so the bottom corners take
    // uvBottomRight.y. With the default range the bottom-left corner gets (0, 1).
    const glm::vec2 uvs[4] = {{uvTopLeft.x, uvBottomRight.y},
                              {uvBottomRight.x, uvBottomRight.y},
                              {uvBottomRight.x, uvTopLeft.y},
                              {uvTopLeft.x, uvTopLeft.y}};
    const std::uint8_t params[4] = {0, 0, 0, 0};
    // A null or invalid texture falls back to plain colour. Only the id is recorded, so the
    // texture must still exist when End runs.
    const unsigned id = texture != nullptr && texture->IsValid() ? texture->Id() : m_white.Id();
    PushQuad(corners, uvs, color, id, params);
}

void UiRenderer::DrawGlyphs(const std::vector<PlacedGlyph>& glyphs, const glm::mat4& toScreen,
                            float pixelScale, const glm::vec4& color, float fontSize, float outline) {
    if (m_font == nullptr || glyphs.empty() || fontSize <= 0.0f) return;
    // Screen pixels per baked atlas pixel, to turn screen widths into
    // distance-field steps.
    const float screenPerBaked = std::max(fontSize * pixelScale / m_font->BakeSize(), 1e-3f);
    // Text drawn at twice its baked size has half the field change per screen pixel. Lowering
    // `edge` by one step per outline pixel moves the contour outwards by that distance, and a
    // negative outline counts as none.
    const float step = FontAtlas::PerPixel / 255.0f / screenPerBaked; // field change per screen pixel
    const float edge = FontAtlas::OnEdge / 255.0f - std::max(outline, 0.0f) * step;
    // The lower limit keeps the band from rounding away: 0.004 * 255 is 1.02, stored as 1.
    const float band = std::clamp(0.7f * step, 0.004f, 0.25f);
    // A nonzero first byte is what makes PushQuad choose the glyph look. The values depend on size
    // and outline, not on the glyph, so one set serves the whole call.
    const std::uint8_t params[4] = {255, ToByte(std::max(edge, 0.02f)), ToByte(band), 0};
    for (const PlacedGlyph& g : glyphs) {
        const glm::vec4 p[4] = {toScreen * glm::vec4(g.min.x, g.min.y, 0.0f, 1.0f),
                                toScreen * glm::vec4(g.max.x, g.min.y, 0.0f, 1.0f),
                                toScreen * glm::vec4(g.max.x, g.max.y, 0.0f, 1.0f),
                                toScreen * glm::vec4(g.min.x, g.max.y, 0.0f, 1.0f)};
        // Takes x and y without dividing by w, so `toScreen` has to be an affine transform.
        const glm::vec2 corners[4] = {glm::vec2(p[0]), glm::vec2(p[1]), glm::vec2(p[2]), glm::vec2(p[3])};
        const glm::vec2 uvs[4] = {
            {g.uvMin.x, g.uvMin.y}, {g.uvMax.x, g.uvMin.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMin.x, g.uvMax.y}};
        // The font atlas is bound separately in End, so the white id is passed merely to give all
        // glyphs the same run key.
        PushQuad(corners, uvs, color, m_white.Id(), params);
    }
}

void UiRenderer::End(unsigned framebuffer, FrameStats& stats) {
    if (!m_ready || m_vertices.empty() || m_width <= 0 || m_height <= 0) return;
    m_passTimer.Start();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, m_width, m_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE for the source so that an opaque target stays opaque: 0.5 over 1 gives 0.5
    // + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const LookProgram& program : m_programs) {
        // glUniform calls act on the program in use, so each program is made current before its
        // values are set.
        program.shader.Use();
        glUniform2f(program.screenSize, static_cast<float>(m_width), static_cast<float>(m_height));
        glUniform1i(program.sprite, 0);
        glUniform1i(program.font, 1);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_fontTexture.Id());
    // Unit 0 must be active again before the loop, or the run textures would replace the font
    // atlas on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_vao);
    // The array buffer binding is not part of the vertex array's state, so glBufferData needs it
    // bound explicitly.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    const LookProgram* current = &m_programs[2]; // left in use above
    for (const Run& run : m_runs) {
        const LookProgram* program = &m_programs[static_cast<int>(run.look)];
        if (program != current) {
            program->shader.Use();
            current = program;
        }
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        stats.drawCalls += 1;
        stats.uiDrawCalls += 1;
        stats.triangles += run.count / 3;
    }
    stats.uiQuads += static_cast<int>(m_vertices.size() / 6);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    // Depth writes are turned back on because a later depth clear obeys this mask. Depth testing
    // and face culling stay off and `framebuffer` stays bound, so code that draws next has to set
    // those itself.
    glDepthMask(GL_TRUE);
    m_passTimer.Lap(RenderPass::Ui, stats);
}

} // namespace eng
