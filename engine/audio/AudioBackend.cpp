/*
 * Chooses the audio device in a fixed order: one supplied by the caller, then forced silence, then
 * OpenAL, with the silent device as fallback when OpenAL does not open. Each path also fills in a
 * log line that names the choice and, for silence, the reason.
 */
#include "engine/audio/AudioBackend.h"

#include <cstdlib>
#include <string_view>

#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"

namespace eng {

AudioBackendOptions AudioBackendOptionsFromEnvironment() {
    AudioBackendOptions options;
    const char* value = std::getenv("RUNNER_AUDIO");
    // The match is exact, so "Silent" or an empty value leaves the options at their defaults.
    if (value != nullptr && std::string_view(value) == "silent") {
        options.forceSilent = true;
        options.forcedBy = "RUNNER_AUDIO=silent";
    }
    return options;
}

OpenedAudioBackend OpenAudioBackend(const AudioBackendOptions& options) {
    OpenedAudioBackend opened;
    // Tested first, so a supplied device wins even when silence is forced.
    if (options.device) {
        opened.device = options.device;
        opened.logLine = "audio: " + options.device->Description();
        return opened;
    }
    if (options.forceSilent) {
        opened.device = std::make_shared<SilentAudioDevice>();
        opened.logLine = "audio: silent backend (" +
                         (options.forcedBy.empty() ? std::string("requested") : options.forcedBy) + ")";
        return opened;
    }
    std::string whyNot;
    auto openAl =
        OpenAlAudioDevice::Open(options.deviceName.empty() ? nullptr : options.deviceName.c_str(), &whyNot);
    if (!openAl) {
        opened.device = std::make_shared<SilentAudioDevice>();
        opened.logLine = "audio: silent backend (" + whyNot + ")";
        return opened;
    }
    // The description has to be read before the move below empties openAl.
    opened.logLine = "audio: " + openAl->Description();
    opened.device = std::move(openAl);
    return opened;
}

} // namespace eng
