#include "engine/render/Texture.h"

#include "engine/render/GlFunctions.h"

#include <utility>

namespace eng {

Texture::~Texture() {
    Release();
}

Texture::Texture(Texture&& other) noexcept
    : m_id(std::exchange(other.m_id, 0u)), m_width(other.m_width), m_height(other.m_height) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        Release();
        m_id = std::exchange(other.m_id, 0u);
        m_width = other.m_width;
        m_height = other.m_height;
    }
    return *this;
}

void Texture::Release() {
    if (m_id != 0 && glDeleteTextures != nullptr) glDeleteTextures(1, &m_id);
    m_id = 0;
}

bool Texture::Create(int width, int height, TextureFormat format, const std::uint8_t* pixels, bool mipmaps) {
    Release();
    if (width <= 0 || height <= 0 || pixels == nullptr) return false;
    m_width = width;
    m_height = height;
    glGenTextures(1, &m_id);
    glBindTexture(GL_TEXTURE_2D, m_id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Images arrive top row first; GL counts rows from the bottom, so the
    // first row lands at v = 0 and UVs are flipped where quads are built.
    if (format == TextureFormat::Rgba8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

} // namespace eng
