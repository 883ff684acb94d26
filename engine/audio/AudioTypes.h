#pragma once
// Registers the audio module with the engine core: the loaders that make
// AudioClip assets from .wav and .ogg files, and the AudioSource component
// ("eng::AudioSource"). Call once at start, like the other Register...Types().

namespace eng {

void RegisterAudioTypes();

} // namespace eng
