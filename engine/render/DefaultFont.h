#pragma once
// The game's font (DejaVu Sans Bold), baked on first use and kept for the
// run. Null, with a warning logged once, when the font file is missing.

namespace eng {

class FontAtlas;

[[nodiscard]] const FontAtlas* DefaultFont();

// Where the font file is looked for.
[[nodiscard]] const char* DefaultFontPath();

} // namespace eng
