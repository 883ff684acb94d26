#include "engine/render/DefaultFont.h"

#include "engine/core/Log.h"
#include "engine/render/FontAtlas.h"

#include <memory>
#include <string>

namespace eng {

const char* DefaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

const FontAtlas* DefaultFont() {
    // Baked at 64 px: glyph edges stay crisp from small labels to titles.
    static const std::unique_ptr<FontAtlas> font = [] {
        auto atlas = std::make_unique<FontAtlas>();
        std::string error;
        if (!atlas->BakeFile(DefaultFontPath(), 64.0f, &error)) {
            Log::Warning("font: " + error + " (install fonts-dejavu-core); texts stay hidden");
            atlas.reset();
        }
        return atlas;
    }();
    return font.get();
}

} // namespace eng
