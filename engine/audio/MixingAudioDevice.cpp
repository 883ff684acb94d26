/*
 * Renders playing voices into a growing mono float track, driven only by Update. The voice table
 * holds playback state and buffer lengths, while the samples sit in a map here under the same ids.
 * Update extends the track to match the total elapsed time, then has the table advance its voices
 * and mixes each one it reports into the new stretch. Mixed converts the track to 16-bit without
 * changing it.
 */
#include "engine/audio/MixingAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace eng {

MixingAudioDevice::MixingAudioDevice(int sampleRate) : m_sampleRate(sampleRate > 0 ? sampleRate : 44100) {}

std::string MixingAudioDevice::Description() const {
    return "mixer (" + std::to_string(m_sampleRate) + " Hz mono, recorded in game time)";
}

AudioBufferId MixingAudioDevice::CreateBuffer(const PcmData& pcm) {
    if (pcm.sampleRate <= 0 || (pcm.channels != 1 && pcm.channels != 2)) return 0;
    Buffer buffer;
    buffer.sampleRate = pcm.sampleRate;
    const std::size_t frames = pcm.FrameCount();
    const auto channels = static_cast<std::size_t>(pcm.channels);
    buffer.mono.resize(frames);
    // Averages the channels of each frame: a stereo pair of 16384 and 0 becomes (0.5 + 0) / 2 =
    // 0.25.
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < channels; ++c)
            sum += static_cast<float>(pcm.samples[f * channels + c]) / 32768.0f;
        buffer.mono[f] = sum / static_cast<float>(channels);
    }
    // The table issues the id, and the samples must be stored under that same id for Update to
    // find them.
    const AudioBufferId id = m_voices.AddBuffer(buffer.Length());
    m_buffers.emplace(id, std::move(buffer));
    return id;
}

void MixingAudioDevice::DestroyBuffer(AudioBufferId buffer) {
    if (m_voices.RemoveBuffer(buffer)) m_buffers.erase(buffer);
}

void MixingAudioDevice::MixVoice(const VoiceState& voice, const Buffer& buffer, float* out,
                                 std::size_t frames) const {
    const double length = buffer.Length();
    const std::size_t last = buffer.mono.size() - 1;
    // Buffer seconds per output frame: at pitch 2 and 44100 Hz each frame moves 2/44100 s through
    // the sound.
    const double step = static_cast<double>(voice.pitch) / m_sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = voice.position + static_cast<double>(i) * step;
        if (t >= length) {
            if (!voice.loop) return;
            t = std::fmod(t, length);
        }
        // Position in source frames: 10.25 gives index 10 and frac 0.25, so the output is three
        // quarters of frame 10 and one quarter of frame 11.
        const double at = t * buffer.sampleRate;
        const auto index = static_cast<std::size_t>(at);
        const float frac = static_cast<float>(at - static_cast<double>(index));
        const float a = buffer.mono[std::min(index, last)];
        // The sample after the last one is the first again for a loop, silence for a one-shot.
        const float b = index + 1 <= last ? buffer.mono[index + 1] : (voice.loop ? buffer.mono[0] : 0.0f);
        out[i] += voice.gain * (a + (b - a) * frac);
    }
}

void MixingAudioDevice::Update(double elapsedSeconds) {
    if (m_paused || !(elapsedSeconds > 0.0) || !std::isfinite(elapsedSeconds)) return;
    m_mixedSeconds += elapsedSeconds;
    // Rounding the running total keeps the error from adding up: sixteen updates of 1/64 s at
    // 44100 Hz give 11025 frames, where rounding each 689.0625 alone would give 11024.
    const auto target = static_cast<std::size_t>(std::llround(m_mixedSeconds * m_sampleRate));
    const std::size_t start = m_mix.size();
    const std::size_t frames = target > start ? target - start : 0;
    m_mix.resize(start + frames, 0.0f);

    // The same advance as the silent device's, so the game sees the same states.
    m_voices.Advance(elapsedSeconds, [&](const VoiceState& voice) {
        const Buffer* buffer = Find(voice.buffer);
        if (buffer && frames > 0) MixVoice(voice, *buffer, m_mix.data() + start, frames);
    });
}

PcmData MixingAudioDevice::Mixed() const {
    PcmData pcm;
    pcm.sampleRate = m_sampleRate;
    pcm.channels = 1;
    pcm.samples.reserve(m_mix.size());
    for (float value : m_mix) {
        // Clamping only now lets loud voices sum past 1 in the track; a sum of 1.3 reads back as
        // 32767.
        const float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
        pcm.samples.push_back(static_cast<std::int16_t>(std::lround(scaled)));
    }
    return pcm;
}

const MixingAudioDevice::Buffer* MixingAudioDevice::Find(AudioBufferId buffer) const {
    auto it = m_buffers.find(buffer);
    return it != m_buffers.end() ? &it->second : nullptr;
}

} // namespace eng
