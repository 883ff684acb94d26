#pragma once
// The engine's audio: owns the audio device (OpenAL Soft, or the silent
// device; see AudioBackend.h), advances it once per frame at the end of the
// frame by the frame's real duration, and pauses it with the application.
// Created on first use through Engine::GetOrCreateSystem<AudioSystem>().

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/System.h"

namespace eng {

class AudioSystem final : public System {
public:
    AudioSystem();

    // Options for the audio systems created from now on (default: read from
    // the environment when the system is created). A headless host can force
    // the silent device here so that runs do not depend on the machine.
    static void SetBackendOptions(const AudioBackendOptions& options);
    static void ResetBackendOptions();

    [[nodiscard]] AudioDevice& Device() const { return *m_device; }
    [[nodiscard]] const std::shared_ptr<AudioDevice>& SharedDevice() const { return m_device; }

    void EndOfFrame() override;
    void OnApplicationPause(bool paused) override;

private:
    std::shared_ptr<AudioDevice> m_device;
};

} // namespace eng
