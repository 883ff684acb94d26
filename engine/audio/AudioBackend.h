#pragma once
// Chooses the audio device the engine plays through: OpenAL Soft when it has
// an output device, else the silent device. RUNNER_AUDIO=silent (or a host
// that asks for it, such as a test) forces the silent device; a host may
// also hand over a device of its own (a headless run's MixingAudioDevice).

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace eng {

struct AudioBackendOptions {
    bool forceSilent = false;
    // Why silence was forced, for the log line ("RUNNER_AUDIO=silent").
    std::string forcedBy;
    // OpenAL output device to open; empty for the default one.
    std::string deviceName;
    // When set, used as it is, before any of the choices above.
    std::shared_ptr<AudioDevice> device;
};

// Reads RUNNER_AUDIO from the environment: "silent" forces the silent device;
// anything else leaves the choice to what OpenAL can open.
[[nodiscard]] AudioBackendOptions AudioBackendOptionsFromEnvironment();

struct OpenedAudioBackend {
    std::shared_ptr<AudioDevice> device; // never null
    std::string logLine;                 // the one line that says which device is in use
};

[[nodiscard]] OpenedAudioBackend OpenAudioBackend(const AudioBackendOptions& options);

} // namespace eng
