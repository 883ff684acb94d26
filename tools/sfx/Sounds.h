#pragma once
// The game's sounds, each built from the synthesis kit.

#include "Synth.h"

namespace sfx {

// A bright two-note pick-up blip rising a fifth (about 0.3 s).
[[nodiscard]] Samples BoneGet();
// A bony crack: splintering clicks over a short hollow knock (about 0.3 s).
[[nodiscard]] Samples BoneBroken();
// A cheerful 4-second music loop (120 bpm, two bars: C G Am F) whose end runs
// seamlessly into its start.
[[nodiscard]] Samples DefaultBgm();

} // namespace sfx
