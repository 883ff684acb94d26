// PNG sprites through the sprite loader: bytes that are not an image are
// refused with a message; an accepted image has every pixel it claims.

#include "engine/ui/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto sprite = eng::Sprite::FromBytes(bytes, &error);
    if (!sprite) {
        if (error.empty()) std::abort();
        return 0;
    }
    const eng::Image& image = sprite->Pixels();
    if (image.IsEmpty()) std::abort();
    if (image.pixels.size() !=
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        std::abort();
    return 0;
}
