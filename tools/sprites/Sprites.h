#pragma once
// The game's sprites, each drawn from shapes. The same code always gives
// the same pictures.

#include "engine/raster/Raster.h"

#include <string>
#include <vector>

namespace sprites {

using eng::raster::Raster;

struct SpriteFile {
    std::string path; // under the assets folder, with extension
    Raster picture;
};

// The cursor overlay's hand at rest and pressed, its centre marker, and the
// game screens' art (level badge, stars earned and not, rays, confetti, sparkle, vignette, panel,
// the pop's ring, the sound on/off button).
[[nodiscard]] std::vector<SpriteFile> DrawAllSprites();

// The hot spot of both hands (the fingertip) in fractions of the picture,
// from the bottom-left, for the cursor settings.
[[nodiscard]] glm::vec2 HandHotSpot();

} // namespace sprites
