#include "engine/render/Image.h"

#include "engine/core/InputFile.h"
#include "engine/core/OutputFile.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The library builds it (its PNG writer uses it) without declaring it.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int strideBytes, int x, int y,
                                                int n, int* outLength);

namespace eng {
namespace {

// Larger images are refused before decoding: a few bytes of header can claim
// a picture of hundreds of megabytes (a sprite never needs more than this).
constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 4096LL * 4096LL;

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kChunkHeader = 8;    // length, type
constexpr std::size_t kChunkOverhead = 12; // length, type, CRC

std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool ChunkTypeIs(const std::uint8_t* chunk, const char* type) {
    return std::memcmp(chunk + 4, type, 4) == 0;
}

// Checks a PNG's chunks up to IEND before stb_image sees them, and copies the
// file without its empty IDAT chunks when it has any.
// - Only PNG is decoded: it is what the game ships, and stb_image's readers
//   of other formats overflow on hostile headers (a grey map with a ten-digit
//   width overflows its integer parser).
// - A chunk whose length runs past the end of the data is refused: stb_image
//   would first grow its buffer to the claimed length (gigabytes from four
//   bytes of header) and only then find the data missing.
// - stb_image offsets its still-null pixel buffer by zero when the first IDAT
//   chunk is empty, which C leaves undefined; empty IDAT chunks carry nothing.
// Returns false with `error` set for a refused file; `copy` stays empty when
// the bytes can be decoded as they are.
bool CheckPng(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& copy,
              std::string* error) {
    if (size < sizeof kPngSignature || std::memcmp(data, kPngSignature, sizeof kPngSignature) != 0) {
        if (error != nullptr) *error = "not a PNG image";
        return false;
    }
    std::vector<std::size_t> emptyIdats;
    std::size_t pos = sizeof kPngSignature;
    // stb_image reads every chunk whose header is there; the CRC it skips.
    while (pos + kChunkHeader <= size) {
        const std::uint32_t length = ReadBigEndian32(data + pos);
        if (length > size - pos - kChunkHeader) {
            if (error != nullptr)
                *error = "PNG chunk at byte " + std::to_string(pos) + " claims " + std::to_string(length) +
                         " bytes, more than the data has";
            return false;
        }
        if (length == 0 && ChunkTypeIs(data + pos, "IDAT")) emptyIdats.push_back(pos);
        if (ChunkTypeIs(data + pos, "IEND")) break;
        pos += kChunkOverhead + length;
    }
    if (emptyIdats.empty()) return true;
    copy.reserve(size);
    std::size_t from = 0;
    for (const std::size_t idat : emptyIdats) {
        copy.insert(copy.end(), data + from, data + idat);
        from = std::min(idat + kChunkOverhead, size);
    }
    copy.insert(copy.end(), data + from, data + size);
    return true;
}

} // namespace

bool DecodeImage(const std::uint8_t* data, std::size_t size, Image& out, std::string* error) {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        if (error != nullptr) *error = "no image data";
        return false;
    }
    std::vector<std::uint8_t> cleaned;
    if (!CheckPng(data, size, cleaned, error)) return false;
    if (!cleaned.empty()) {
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
    std::string why;
    const std::optional<std::string> bytes = ReadInputFile(path, InputFileKind::Image, why);
    if (!bytes) {
        if (error != nullptr) *error = why;
        return false;
    }
    if (!DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), out, error)) {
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
    // Encoded in memory, then written by the one checked path: the encoder's
    // own file writing ignores write errors.
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba, width * 4, width, height, 4, &length);
    if (png == nullptr || length <= 0) {
        if (error != nullptr) *error = "cannot encode the picture for " + path;
        std::free(png);
        return false;
    }
    std::string why;
    const bool written = WriteFileSafely(
        path, std::string_view(reinterpret_cast<const char*>(png), static_cast<std::size_t>(length)), why);
    std::free(png);
    if (!written) {
        if (error != nullptr) *error = why;
        return false;
    }
    return true;
}

} // namespace eng
