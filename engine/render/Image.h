#pragma once
// RGBA8 images in memory, decoded from and encoded to PNG with stb.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Image {
    int width = 0;
    int height = 0;
    // Rows from the top, 4 bytes a pixel.
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Decodes PNG bytes into RGBA. Returns false and fills `error` for data that
// is not a PNG image, or one too large to decode.
[[nodiscard]] bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string* error);
[[nodiscard]] bool LoadImageFile(const std::string& path, Image& out, std::string* error);
// Writes RGBA rows from the top as a PNG file.
[[nodiscard]] bool SavePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
                           std::string* error);

} // namespace eng
