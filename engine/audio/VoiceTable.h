#pragma once
// The state every audio device without a sound card keeps for its voices:
// which buffer, loop, pitch, gain, playing, and the play position, advanced
// in game time. The silent and the mixing device share it, so that a voice
// behaves exactly the same whether its sound is dropped or recorded.

#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace eng {

struct VoiceState {
    AudioBufferId buffer = 0;
    bool loop = false;
    float pitch = 1.0f;
    float gain = 1.0f;
    bool playing = false;
    double position = 0.0; // seconds into the buffer
};

class VoiceTable {
public:
    // A new buffer of that length in seconds; returns its id.
    [[nodiscard]] AudioBufferId AddBuffer(double lengthSeconds);
    // Forgets the buffer; voices that used it stop and lose it. False when unknown.
    bool RemoveBuffer(AudioBufferId buffer);
    [[nodiscard]] AudioVoiceId AddVoice();
    void RemoveVoice(AudioVoiceId voice) { m_voices.erase(voice); }

    void SetBuffer(AudioVoiceId voice, AudioBufferId buffer);
    void SetLoop(AudioVoiceId voice, bool loop);
    void SetPitch(AudioVoiceId voice, float pitch);
    void SetGain(AudioVoiceId voice, float linearGain);
    void Play(AudioVoiceId voice);
    void Stop(AudioVoiceId voice);
    [[nodiscard]] bool IsPlaying(AudioVoiceId voice) const;
    [[nodiscard]] double PlayPosition(AudioVoiceId voice) const;

    // Moves every playing voice on by `elapsedSeconds` times its pitch; a
    // one-shot that reaches its end stops, a loop wraps. `beforeAdvance` sees
    // each playing voice as it was at the start of the stretch.
    template <typename BeforeAdvance> void Advance(double elapsedSeconds, BeforeAdvance&& beforeAdvance) {
        for (auto& [id, voice] : m_voices) {
            if (!voice.playing) continue;
            beforeAdvance(voice);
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

private:
    [[nodiscard]] double LengthOf(AudioBufferId buffer) const;

    std::unordered_map<AudioBufferId, double> m_bufferLengths; // seconds
    std::unordered_map<AudioVoiceId, VoiceState> m_voices;
    AudioBufferId m_nextBuffer = 1;
    AudioVoiceId m_nextVoice = 1;
};

} // namespace eng
