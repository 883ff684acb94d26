/*
 * Tracks voice timing with no sound: a buffer is reduced to its length in seconds, and Update
 * moves the playing voices on by frame time unless paused.
 */
#include "engine/audio/SilentAudioDevice.h"

#include <cmath>

namespace eng {

AudioBufferId SilentAudioDevice::CreateBuffer(const PcmData& pcm) {
    if (pcm.sampleRate <= 0 || (pcm.channels != 1 && pcm.channels != 2)) return 0;
    return m_voices.AddBuffer(pcm.LengthSeconds()); // the samples are not needed
}

void SilentAudioDevice::Update(double elapsedSeconds) {
    // An infinite step would turn a looping voice's position into NaN through fmod.
    if (m_paused || !(elapsedSeconds > 0.0) || !std::isfinite(elapsedSeconds)) return;
    m_voices.Advance(elapsedSeconds, [](const VoiceState&) {});
}

} // namespace eng
