#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace eng {
namespace {

// Larger images are refused before decoding: a few bytes of header can claim
// a picture of hundreds of megabytes (a sprite never needs more than this).
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 4096LL * 4096LL;

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kChunkOverhead = 12; // length, type, CRC

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The bytes of the chunk at `pos` (all that is left when its length runs past the end).
std::size_t ChunkBytes(const std::uint8_t* data, std::size_t size, std::size_t pos) {
    const std::uint32_t length = ReadBigEndian32(data + pos);
    return length > size - pos - kChunkOverhead ? size - pos : kChunkOverhead + length;
}

bool IsEmptyIdat(const std::uint8_t* chunk) {
    return ReadBigEndian32(chunk) == 0 && std::memcmp(chunk + 4, "IDAT", 4) == 0;
}

// stb_image offsets its still-null pixel buffer by zero when the first IDAT
// chunk is empty, which C leaves undefined. Empty IDAT chunks carry nothing,
// so a PNG that has any is decoded from a copy without them.
bool DropEmptyIdatChunks(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& copy) {
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) return false;
    bool found = false;
    for (std::size_t pos = sizeof kPngSignature; pos + kChunkOverhead <= size && !found;
         pos += ChunkBytes(data, size, pos))
        found = IsEmptyIdat(data + pos);
    if (!found) return false;
    copy.assign(data, data + sizeof kPngSignature);
    std::size_t pos = sizeof kPngSignature;
    for (; pos + kChunkOverhead <= size; pos += ChunkBytes(data, size, pos))
        if (!IsEmptyIdat(data + pos)) copy.insert(copy.end(), data + pos, data + pos + ChunkBytes(data, size, pos));
    copy.insert(copy.end(), data + pos, data + size);
    return true;
}

} // namespace

bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        if (error != nullptr) *error = "no image data";
        return false;
    }
    std::vector<std::uint8_t> cleaned;
    if (DropEmptyIdatChunks(data, size, cleaned)) {
        data = cleaned.data();
        size = cleaned.size();
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) != 0 &&
        (w > kMaxImageSide || h > kMaxImageSide || static_cast<long long>(w) * h > kMaxImagePixels)) {
        if (error != nullptr)
            *error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " is too large (at most " +
                     std::to_string(kMaxImageSide) + " pixels a side and " + std::to_string(kMaxImagePixels) +
                     " pixels)";
        return false;
    }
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
