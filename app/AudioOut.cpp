/*
 * Makes a shared mixing device the backend of audio systems created while the object lives, and
 * turns what that device has mixed so far into a WAV file on request.
 */
#include "app/AudioOut.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixingAudioDevice.h"
#include "engine/audio/WavEncoder.h"
#include "engine/core/OutputFile.h"

#include <string_view>
#include <utility>

namespace app {

AudioOut::AudioOut(std::string file)
    : m_file(std::move(file)), m_device(std::make_shared<eng::MixingAudioDevice>()) {
    eng::AudioBackendOptions options;
    // Ownership is shared, so the mix stays readable here even after the audio system is gone.
    options.device = m_device;
    eng::AudioSystem::SetBackendOptions(options);
}

AudioOut::~AudioOut() {
    eng::AudioSystem::ResetBackendOptions();
}

bool AudioOut::Write(std::string* error) const {
    const std::vector<std::uint8_t> bytes = eng::EncodeWav16(m_device->Mixed());
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string reason;
    if (eng::WriteFileSafely(m_file, view, reason)) return true;
    *error = "cannot write the sound recording: " + reason;
    return false;
}

} // namespace app
