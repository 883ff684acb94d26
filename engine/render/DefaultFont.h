#pragma once
// The game's font (DejaVu Sans Bold) as a distance-field atlas, kept for
// the run. It is read from the atlas file shipped with the assets (written
// by tools/fontatlas, scripts/regen-font-atlas.sh); without a usable file
// it is baked from the font, which takes most of a start-up. Null, with a
// warning logged once, when neither works.

#include <string>

namespace eng {

class FontAtlas;

[[nodiscard]] const FontAtlas* DefaultFont();

// Where the font file is looked for.
[[nodiscard]] const char* DefaultFontPath();
// The atlas file, under the assets.
[[nodiscard]] const char* DefaultFontAtlasFile();
// Baked at 64 px: glyph edges stay crisp from small labels to titles.
constexpr float DefaultFontBakeSize = 64.0f;
// Bakes the default font into `atlas` from the font file.
[[nodiscard]] bool BakeDefaultFont(FontAtlas& atlas, std::string* error);

} // namespace eng
