#pragma once
// An audio device without output. Its voices keep the same state and play
// position a real device's would, advanced by Update with the frame time, so
// the game behaves the same with or without sound (and exactly the same in
// every headless run).

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceTable.h"

namespace eng {

class SilentAudioDevice final : public AudioDevice {
public:
    [[nodiscard]] std::string Description() const override { return "silent"; }
    [[nodiscard]] bool IsSilent() const override { return true; }

    [[nodiscard]] AudioBufferId CreateBuffer(const PcmData& pcm) override;
    void DestroyBuffer(AudioBufferId buffer) override { m_voices.RemoveBuffer(buffer); }
    [[nodiscard]] AudioVoiceId CreateVoice() override { return m_voices.AddVoice(); }
    void DestroyVoice(AudioVoiceId voice) override { m_voices.RemoveVoice(voice); }

    void SetBuffer(AudioVoiceId voice, AudioBufferId buffer) override { m_voices.SetBuffer(voice, buffer); }
    void SetLoop(AudioVoiceId voice, bool loop) override { m_voices.SetLoop(voice, loop); }
    void SetPitch(AudioVoiceId voice, float pitch) override { m_voices.SetPitch(voice, pitch); }
    // Nothing is heard; the gain is kept but changes neither state nor position.
    void SetGain(AudioVoiceId voice, float linearGain) override { m_voices.SetGain(voice, linearGain); }
    void Play(AudioVoiceId voice) override { m_voices.Play(voice); }
    void Stop(AudioVoiceId voice) override { m_voices.Stop(voice); }
    [[nodiscard]] bool IsPlaying(AudioVoiceId voice) const override { return m_voices.IsPlaying(voice); }
    [[nodiscard]] double PlayPosition(AudioVoiceId voice) const override {
        return m_voices.PlayPosition(voice);
    }

    void Update(double elapsedSeconds) override;
    void SetPaused(bool paused) override { m_paused = paused; }
    [[nodiscard]] bool IsPaused() const override { return m_paused; }

private:
    VoiceTable m_voices;
    bool m_paused = false;
};

} // namespace eng
