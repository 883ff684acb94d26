#pragma once
// An audio device without output. Its voices keep the same state and play
// position a real device's would, advanced by Update with the frame time, so
// the game behaves the same with or without sound (and exactly the same in
// every headless run).

#include <unordered_map>

#include "engine/audio/AudioDevice.h"

namespace eng {

class SilentAudioDevice final : public AudioDevice {
public:
    [[nodiscard]] std::string Description() const override { return "silent"; }
    [[nodiscard]] bool IsSilent() const override { return true; }

    [[nodiscard]] AudioBufferId CreateBuffer(const PcmData& pcm) override;
    void DestroyBuffer(AudioBufferId buffer) override;
    [[nodiscard]] AudioVoiceId CreateVoice() override;
    void DestroyVoice(AudioVoiceId voice) override;

    void SetBuffer(AudioVoiceId voice, AudioBufferId buffer) override;
    void SetLoop(AudioVoiceId voice, bool loop) override;
    void SetPitch(AudioVoiceId voice, float pitch) override;
    void SetGain(AudioVoiceId voice, float linearGain) override;
    void Play(AudioVoiceId voice) override;
    void Stop(AudioVoiceId voice) override;
    [[nodiscard]] bool IsPlaying(AudioVoiceId voice) const override;
    [[nodiscard]] double PlayPosition(AudioVoiceId voice) const override;

    void Update(double elapsedSeconds) override;
    void SetPaused(bool paused) override { m_paused = paused; }
    [[nodiscard]] bool IsPaused() const override { return m_paused; }

private:
    struct Voice {
        AudioBufferId buffer = 0;
        bool loop = false;
        float pitch = 1.0f;
        bool playing = false;
        double position = 0.0; // seconds into the buffer
    };

    [[nodiscard]] double LengthOf(AudioBufferId buffer) const;

    // Buffer id -> its length in seconds (the samples are not needed).
    std::unordered_map<AudioBufferId, double> m_bufferLengths;
    std::unordered_map<AudioVoiceId, Voice> m_voices;
    AudioBufferId m_nextBuffer = 1;
    AudioVoiceId m_nextVoice = 1;
    bool m_paused = false;
};

} // namespace eng
