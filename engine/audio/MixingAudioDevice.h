#pragma once
// An audio device that mixes its voices into one mono track instead of
// playing them: time passes only through Update, so a headless run records
// its sound in game time, as fast as the machine runs (a run of minutes
// takes seconds), and the recording can be written out or measured.
//
// Voices keep exactly the state and play position SilentAudioDevice's would
// (see AudioDevice.h); each Update adds the stretch of every playing voice
// that the elapsed time covers, times its gain, resampled by linear
// interpolation (stereo buffers are mixed down to mono). The sum is
// clamped to the 16-bit range when it is read back.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VoiceTable.h"

namespace eng {

class MixingAudioDevice final : public AudioDevice {
public:
    explicit MixingAudioDevice(int sampleRate = 44100);

    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] bool IsSilent() const override { return false; }

    [[nodiscard]] AudioBufferId CreateBuffer(const PcmData& pcm) override;
    void DestroyBuffer(AudioBufferId buffer) override;
    [[nodiscard]] AudioVoiceId CreateVoice() override { return m_voices.AddVoice(); }
    void DestroyVoice(AudioVoiceId voice) override { m_voices.RemoveVoice(voice); }

    void SetBuffer(AudioVoiceId voice, AudioBufferId buffer) override { m_voices.SetBuffer(voice, buffer); }
    void SetLoop(AudioVoiceId voice, bool loop) override { m_voices.SetLoop(voice, loop); }
    void SetPitch(AudioVoiceId voice, float pitch) override { m_voices.SetPitch(voice, pitch); }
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

    [[nodiscard]] int SampleRate() const { return m_sampleRate; }
    // Everything mixed so far: mono, signed 16-bit, at SampleRate().
    [[nodiscard]] PcmData Mixed() const;
    [[nodiscard]] std::size_t MixedFrames() const { return m_mix.size(); }

private:
    struct Buffer {
        int sampleRate = 0;
        std::vector<float> mono; // in [-1, 1]
        [[nodiscard]] double Length() const { return static_cast<double>(mono.size()) / sampleRate; }
    };
    [[nodiscard]] const Buffer* Find(AudioBufferId buffer) const;
    // Adds `frames` output frames of `voice`, starting at its position, at `out`.
    void MixVoice(const VoiceState& voice, const Buffer& buffer, float* out, std::size_t frames) const;

    int m_sampleRate;
    std::unordered_map<AudioBufferId, Buffer> m_buffers;
    VoiceTable m_voices;
    bool m_paused = false;
    // Seconds mixed so far; output frames are counted from it, so frame
    // times that do not divide the sample rate do not drift.
    double m_mixedSeconds = 0.0;
    std::vector<float> m_mix;
};

} // namespace eng
