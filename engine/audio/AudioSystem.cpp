#include "engine/audio/AudioSystem.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {

std::optional<AudioBackendOptions>& ChosenOptions() {
    static std::optional<AudioBackendOptions> options;
    return options;
}

} // namespace

AudioSystem::AudioSystem() {
    const AudioBackendOptions options = ChosenOptions().value_or(AudioBackendOptionsFromEnvironment());
    OpenedAudioBackend opened = OpenAudioBackend(options);
    Log::Info(opened.logLine);
    m_device = std::move(opened.device);
}

void AudioSystem::SetBackendOptions(const AudioBackendOptions& options) {
    ChosenOptions() = options;
}

void AudioSystem::ResetBackendOptions() {
    ChosenOptions().reset();
}

void AudioSystem::EndOfFrame() {
    // Real devices play in real time, whatever the game's time scale; the
    // silent one follows the same clock.
    m_device->Update(Time::UnscaledDeltaTime());
}

void AudioSystem::OnApplicationPause(bool paused) {
    m_device->SetPaused(paused);
}

} // namespace eng
