#pragma once
// Real audio output through OpenAL Soft. Every voice is a 2D source (relative
// to the listener, at its position), as a game without positional sound wants.
// Application pause uses ALC_SOFT_pause_device when present, so voices keep
// reporting "playing" while the device is paused; without the extension the
// playing voices are paused one by one and still report "playing".

#include <AL/alc.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/AudioDevice.h"

namespace eng {

class OpenAlAudioDevice final : public AudioDevice {
public:
    // Opens the named output device (null: the default one). Returns null if
    // OpenAL has no device to open or cannot make a context on it; *whyNot
    // then says which.
    [[nodiscard]] static std::unique_ptr<OpenAlAudioDevice> Open(const char* deviceName, std::string* whyNot);

    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] bool IsSilent() const override { return false; }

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
    void SetPaused(bool paused) override;
    [[nodiscard]] bool IsPaused() const override { return m_paused; }

private:
    using DevicePauseFunction = void (*)(ALCdevice*);

    OpenAlAudioDevice(ALCdevice* device, ALCcontext* context);
    void MakeCurrent() const;

    struct Voice {
        unsigned source = 0; // OpenAL source name
        AudioBufferId buffer = 0;
    };
    [[nodiscard]] const Voice* FindVoice(AudioVoiceId voice) const;

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    std::string m_deviceName;
    DevicePauseFunction m_pauseDevice = nullptr;
    DevicePauseFunction m_resumeDevice = nullptr;

    std::unordered_map<AudioBufferId, unsigned> m_buffers; // id -> OpenAL buffer name
    std::unordered_map<AudioVoiceId, Voice> m_voices;
    // Voices paused one by one because the device cannot pause as a whole.
    std::unordered_set<AudioVoiceId> m_pausedVoices;
    AudioBufferId m_nextBuffer = 1;
    AudioVoiceId m_nextVoice = 1;
    bool m_paused = false;
};

} // namespace eng
