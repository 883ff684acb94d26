#pragma once
// A 2D texture on the GPU: RGBA8 images (sprites) or single-channel R8
// data (the font atlas). Linear filtering, edges clamped.

#include <cstdint>

namespace eng {

enum class TextureFormat { Rgba8, R8 };

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;

    // Uploads `pixels` (rows from the top, tightly packed). Returns false
    // for a non-positive size or missing data.
    [[nodiscard]] bool Create(int width, int height, TextureFormat format, const std::uint8_t* pixels,
                              bool mipmaps = false);

    [[nodiscard]] bool IsValid() const { return m_id != 0; }
    [[nodiscard]] unsigned Id() const { return m_id; }
    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }

private:
    void Release();
    unsigned m_id = 0;
    int m_width = 0;
    int m_height = 0;
};

} // namespace eng
