#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        if (error != nullptr) *error = "no image data";
        return false;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        if (error != nullptr) *error = std::string("cannot decode image: ") + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

bool LoadImageFile(const std::string& path, Image& out, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error != nullptr) *error = "cannot open " + path;
        return false;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    if (!DecodeImage(bytes.data(), bytes.size(), out, error)) {
        if (error != nullptr) *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool SavePng(const std::string& path, int width, int height, const std::uint8_t* rgba, std::string* error) {
    if (width <= 0 || height <= 0 || rgba == nullptr) {
        if (error != nullptr) *error = "empty image";
        return false;
    }
    if (stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) == 0) {
        if (error != nullptr) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace eng
