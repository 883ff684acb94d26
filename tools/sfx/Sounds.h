#pragma once
// The game's sounds, each built from the synthesis kit.

#include "Synth.h"

namespace sfx {

// A bright two-note pick-up blip rising a fifth (about 0.3 s).
[[nodiscard]] Samples BoneGet();
// A bony crack: splintering clicks over a short hollow knock (about 0.3 s).
[[nodiscard]] Samples BoneBroken();
// The level-complete jingle: a quick rising arpeggio that lands on a held,
// shimmering major chord (about 1.4 s).
[[nodiscard]] Samples LevelComplete();
// The level-failed jingle: three falling notes and a long low one that
// wobbles down, the classic "wah wah wah waah" (about 1.6 s).
[[nodiscard]] Samples LevelFailed();
// A cheerful 4-second music loop (120 bpm, two bars: C G Am F) whose end runs
// seamlessly into its start.
[[nodiscard]] Samples DefaultBgm();

} // namespace sfx
