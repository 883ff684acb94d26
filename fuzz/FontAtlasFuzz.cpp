// Font atlas files through FontAtlas::Deserialize: anything else is refused
// with a message; an accepted file writes back as the same bytes and every
// glyph it gives lies inside its atlas.

#include "engine/render/FontAtlas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    eng::FontAtlas atlas;
    std::string error;
    if (!atlas.Deserialize(bytes, &error)) {
        if (error.empty() || atlas.IsValid()) std::abort();
        return 0;
    }
    if (atlas.Serialize() != bytes) std::abort();
    if (atlas.Pixels().size() !=
        static_cast<std::size_t>(atlas.Width()) * static_cast<std::size_t>(atlas.Height()))
        std::abort();
    for (std::uint32_t c = 0; c < 300; ++c) {
        const eng::Glyph& g = atlas.Find(c);
        if (g.u0 < 0.0f || g.u1 > 1.0f || g.v0 < 0.0f || g.v1 > 1.0f) std::abort();
    }
    return 0;
}
