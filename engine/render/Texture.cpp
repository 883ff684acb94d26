/*
 * Owns one GL texture name and fills it from pixels in memory. Create drops the old texture,
 * uploads the new image with optional mip levels, and leaves nothing bound on the active unit. An
 * id of 0 means no texture, and moves hand the id over so that one object deletes it.
 */
#include "engine/render/Texture.h"

#include "engine/render/GlFunctions.h"
#include "engine/render/MipChain.h"

#include <utility>

namespace eng {

Texture::~Texture() {
    Release();
}

Texture::Texture(Texture&& other) noexcept
    : m_id(std::exchange(other.m_id, 0u)), m_width(other.m_width), m_height(other.m_height) {}

// Without the self-check, Release would delete the very texture being kept.
Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        Release();
        m_id = std::exchange(other.m_id, 0u);
        m_width = other.m_width;
        m_height = other.m_height;
    }
    return *this;
}

// With no GL functions loaded the id is simply forgotten, as glDeleteTextures could not be called.
void Texture::Release() {
    if (m_id != 0 && GetGlCaps().loaded) glDeleteTextures(1, &m_id);
    m_id = 0;
}

bool Texture::Create(int width, int height, TextureFormat format, const std::uint8_t* pixels, bool mipmaps) {
    // Released before the arguments are checked, so a failed Create leaves the object invalid
    // instead of keeping the old image.
    Release();
    if (width <= 0 || height <= 0 || pixels == nullptr) return false;
    m_width = width;
    m_height = height;
    glGenTextures(1, &m_id);
    glBindTexture(GL_TEXTURE_2D, m_id);
    // GL's default alignment of 4 would expect padded rows; an R8 image 3 pixels wide has rows of
    // just 3 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Images arrive top row first; GL counts rows from the bottom, so the
    // first row lands at v = 0 and UVs are flipped where quads are built.
    const bool rgba = format == TextureFormat::Rgba8;
    auto upload = [rgba](int level, int w, int h, const std::uint8_t* data) {
        if (rgba)
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        else
            glTexImage2D(GL_TEXTURE_2D, level, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data);
    };
    upload(0, width, height, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        // Every level down to 1 x 1, built here (see MipChain.h).
        const int channels = rgba ? 4 : 1;
        MipLevel level{width, height, {}};
        const std::uint8_t* data = pixels;
        for (int index = 1;; ++index) {
            // `data` points into level.pixels from the second round on, so the smaller level is
            // finished before `level` is replaced.
            MipLevel smaller = HalveLevel(data, level.width, level.height, channels);
            if (smaller.pixels.empty()) break;
            level = std::move(smaller);
            data = level.pixels.data();
            upload(index, level.width, level.height, data);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter reads mip levels, and a texture without them would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

} // namespace eng
