#pragma once
// Registers the sound package's component types ("Velto::SoundManager") so
// that templates can create them. Call once at start, after the engine's
// Register...Types().

namespace Velto {

void RegisterSoundTypes();

} // namespace Velto
