/*
 * Keeps voices and buffer lengths in two maps joined by buffer id, so playback can be followed by
 * arithmetic alone. Play starts a voice, Advance in the header moves and ends it, and both ask
 * LengthOf how long the buffer is. Calls with an unknown voice id change nothing, and queries on
 * one answer false or 0.
 */
#include "engine/audio/VoiceTable.h"

namespace eng {

AudioBufferId VoiceTable::AddBuffer(double lengthSeconds) {
    // Ids count up from 1, which leaves 0 free to mean no buffer.
    const AudioBufferId id = m_nextBuffer++;
    m_bufferLengths[id] = lengthSeconds;
    return id;
}

bool VoiceTable::RemoveBuffer(AudioBufferId buffer) {
    if (m_bufferLengths.erase(buffer) == 0) return false;
    for (auto& [id, voice] : m_voices) {
        // Loop, pitch and gain survive the loss; with buffer 0, a later Play leaves the voice
        // stopped until SetBuffer names a known one.
        if (voice.buffer == buffer) voice = VoiceState{0, voice.loop, voice.pitch, voice.gain, false, 0.0};
    }
    return true;
}

AudioVoiceId VoiceTable::AddVoice() {
    const AudioVoiceId id = m_nextVoice++;
    m_voices[id] = VoiceState{};
    return id;
}

void VoiceTable::SetBuffer(AudioVoiceId voice, AudioBufferId buffer) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.playing = false;
    it->second.position = 0.0;
    it->second.buffer = m_bufferLengths.contains(buffer) ? buffer : 0;
}

void VoiceTable::SetLoop(AudioVoiceId voice, bool loop) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.loop = loop;
}

void VoiceTable::SetPitch(AudioVoiceId voice, float pitch) {
    if (!IsValidPitchOrGain(pitch)) return;
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.pitch = pitch;
}

void VoiceTable::SetGain(AudioVoiceId voice, float linearGain) {
    if (!IsValidPitchOrGain(linearGain)) return;
    if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.gain = linearGain;
}

void VoiceTable::Play(AudioVoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    // Play on a voice that is already playing restarts it from the beginning.
    it->second.position = 0.0;
    // A missing or empty buffer has length 0, so the voice never reports playing for it.
    it->second.playing = LengthOf(it->second.buffer) > 0.0;
}

void VoiceTable::Stop(AudioVoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    it->second.playing = false;
    it->second.position = 0.0;
}

bool VoiceTable::IsPlaying(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() && it->second.playing;
}

double VoiceTable::PlayPosition(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() ? it->second.position : 0.0;
}

double VoiceTable::LengthOf(AudioBufferId buffer) const {
    auto it = m_bufferLengths.find(buffer);
    return it != m_bufferLengths.end() ? it->second : 0.0;
}

} // namespace eng
