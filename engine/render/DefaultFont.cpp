/*
 * Supplies one shared font atlas, preferring the prebaked asset file and baking from the system
 * font only when that file is absent or refused.
 */
#include "engine/render/DefaultFont.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/FontAtlas.h"

#include <memory>
#include <string>

namespace eng {

const char* DefaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

const char* DefaultFontAtlasFile() {
    return "Fonts/Default.fontatlas";
}

bool BakeDefaultFont(FontAtlas& atlas, std::string* error) {
    return atlas.BakeFile(DefaultFontPath(), DefaultFontBakeSize, error);
}

const FontAtlas* DefaultFont() {
    // The static initialiser runs once, on the first call, even with several threads calling. Its
    // result is kept either way, so a failure is not retried and later calls return null.
    static const std::unique_ptr<FontAtlas> font = [] {
        auto atlas = std::make_unique<FontAtlas>();
        std::string error;
        if (auto bytes = Resources::ReadFile(DefaultFontAtlasFile())) {
            if (atlas->Deserialize(*bytes, &error)) return atlas;
            Log::Error(std::string(DefaultFontAtlasFile()) + ": " + error + "; baking the font instead");
        }
        if (!BakeDefaultFont(*atlas, &error)) {
            Log::Warning("font: " + error + " (install fonts-dejavu-core); texts stay hidden");
            atlas.reset();
        }
        return atlas;
    }();
    return font.get();
}

} // namespace eng
