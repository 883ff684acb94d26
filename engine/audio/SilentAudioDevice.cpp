#include "engine/audio/SilentAudioDevice.h"

#include <cmath>

namespace eng {

AudioBufferId SilentAudioDevice::CreateBuffer(const PcmData& pcm) {
    if (pcm.sampleRate <= 0 || (pcm.channels != 1 && pcm.channels != 2)) return 0;
    const AudioBufferId id = m_nextBuffer++;
    m_bufferLengths[id] = pcm.LengthSeconds();
    return id;
}

void SilentAudioDevice::DestroyBuffer(AudioBufferId buffer) {
    if (m_bufferLengths.erase(buffer) == 0) return;
    for (auto& [id, voice] : m_voices) {
        if (voice.buffer == buffer) {
            voice = Voice{0, voice.loop, voice.pitch, false, 0.0};
        }
    }
}

AudioVoiceId SilentAudioDevice::CreateVoice() {
    const AudioVoiceId id = m_nextVoice++;
    m_voices[id] = Voice{};
    return id;
}

void SilentAudioDevice::DestroyVoice(AudioVoiceId voice) {
    m_voices.erase(voice);
}

void SilentAudioDevice::SetBuffer(AudioVoiceId voice, AudioBufferId buffer) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.playing = false;
    it->second.position = 0.0;
    it->second.buffer = m_bufferLengths.contains(buffer) ? buffer : 0;
}

void SilentAudioDevice::SetLoop(AudioVoiceId voice, bool loop) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.loop = loop;
}

void SilentAudioDevice::SetPitch(AudioVoiceId voice, float pitch) {
    if (!IsValidPitchOrGain(pitch)) return;
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.pitch = pitch;
}

void SilentAudioDevice::SetGain(AudioVoiceId /*voice*/, float /*linearGain*/) {
    // Nothing is heard, and gain changes neither state nor position.
}

void SilentAudioDevice::Play(AudioVoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.position = 0.0;
    it->second.playing = LengthOf(it->second.buffer) > 0.0;
}

void SilentAudioDevice::Stop(AudioVoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.playing = false;
    it->second.position = 0.0;
}

bool SilentAudioDevice::IsPlaying(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() && it->second.playing;
}

double SilentAudioDevice::PlayPosition(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() ? it->second.position : 0.0;
}

void SilentAudioDevice::Update(double elapsedSeconds) {
    if (m_paused || !(elapsedSeconds > 0.0) || !std::isfinite(elapsedSeconds)) return;
    for (auto& [id, voice] : m_voices) {
        if (!voice.playing) continue;
        const double length = LengthOf(voice.buffer);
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

double SilentAudioDevice::LengthOf(AudioBufferId buffer) const {
    auto it = m_bufferLengths.find(buffer);
    return it != m_bufferLengths.end() ? it->second : 0.0;
}

} // namespace eng
