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
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < channels; ++c)
            sum += static_cast<float>(pcm.samples[f * channels + c]) / 32768.0f;
        buffer.mono[f] = sum / static_cast<float>(channels);
    }
    const AudioBufferId id = m_nextBuffer++;
    m_buffers.emplace(id, std::move(buffer));
    return id;
}

void MixingAudioDevice::DestroyBuffer(AudioBufferId buffer) {
    if (m_buffers.erase(buffer) == 0) return;
    for (auto& [id, voice] : m_voices) {
        if (voice.buffer == buffer) voice = Voice{0, voice.loop, voice.pitch, voice.gain, false, 0.0};
    }
}

AudioVoiceId MixingAudioDevice::CreateVoice() {
    const AudioVoiceId id = m_nextVoice++;
    m_voices[id] = Voice{};
    return id;
}

void MixingAudioDevice::DestroyVoice(AudioVoiceId voice) {
    m_voices.erase(voice);
}

void MixingAudioDevice::SetBuffer(AudioVoiceId voice, AudioBufferId buffer) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.playing = false;
    it->second.position = 0.0;
    it->second.buffer = m_buffers.contains(buffer) ? buffer : 0;
}

void MixingAudioDevice::SetLoop(AudioVoiceId voice, bool loop) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.loop = loop;
}

void MixingAudioDevice::SetPitch(AudioVoiceId voice, float pitch) {
    if (!IsValidPitchOrGain(pitch)) return;
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.pitch = pitch;
}

void MixingAudioDevice::SetGain(AudioVoiceId voice, float linearGain) {
    if (!IsValidPitchOrGain(linearGain)) return;
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.gain = linearGain;
}

void MixingAudioDevice::Play(AudioVoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.position = 0.0;
    const Buffer* buffer = Find(it->second.buffer);
    it->second.playing = buffer && buffer->Length() > 0.0;
}

void MixingAudioDevice::Stop(AudioVoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.playing = false;
    it->second.position = 0.0;
}

bool MixingAudioDevice::IsPlaying(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() && it->second.playing;
}

double MixingAudioDevice::PlayPosition(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() ? it->second.position : 0.0;
}

void MixingAudioDevice::MixVoice(const Voice& voice, const Buffer& buffer, float* out,
                                 std::size_t frames) const {
    const double length = buffer.Length();
    const std::size_t last = buffer.mono.size() - 1;
    const double step = static_cast<double>(voice.pitch) / m_sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = voice.position + static_cast<double>(i) * step;
        if (t >= length) {
            if (!voice.loop) return;
            t = std::fmod(t, length);
        }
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
    const auto target = static_cast<std::size_t>(std::llround(m_mixedSeconds * m_sampleRate));
    const std::size_t start = m_mix.size();
    const std::size_t frames = target > start ? target - start : 0;
    m_mix.resize(start + frames, 0.0f);

    for (auto& [id, voice] : m_voices) {
        if (!voice.playing) continue;
        const Buffer* buffer = Find(voice.buffer);
        const double length = buffer ? buffer->Length() : 0.0;
        if (buffer && frames > 0) MixVoice(voice, *buffer, m_mix.data() + start, frames);
        // The same advance as the silent device's, so the game sees the same states.
        voice.position += elapsedSeconds * voice.pitch;
        if (voice.position < length) continue;
        if (voice.loop && length > 0.0) {
            voice.position = std::fmod(voice.position, length);
        } else {
            voice.playing = false;
            voice.position = 0.0;
        }
    }
}

PcmData MixingAudioDevice::Mixed() const {
    PcmData pcm;
    pcm.sampleRate = m_sampleRate;
    pcm.channels = 1;
    pcm.samples.reserve(m_mix.size());
    for (float value : m_mix) {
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
