/*
 * Drives one voice on the engine's audio device from a component's settings. The clip, loop, pitch
 * and volume are kept here and are the lasting copy; the voice is only made by the first Play,
 * which hands it whatever was set before. From then on the setters write both places. The device
 * is held weakly, so a source may outlive it: setters then only store, and the next Play takes a
 * voice on the current engine's device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {

AudioSource::~AudioSource() {
    ReleaseVoice();
}

void AudioSource::DeclareFields(FieldList<AudioSource>& fields) {
    fields.AddProperty<std::shared_ptr<AudioClip>>(
        "clip", [](const AudioSource& s) { return s.Clip(); },
        [](AudioSource& s, const std::shared_ptr<AudioClip>& clip) { s.SetClip(clip); });
    fields.AddProperty<bool>(
        "loop", [](const AudioSource& s) { return s.Loop(); },
        [](AudioSource& s, const bool& loop) { s.SetLoop(loop); });
    fields.AddProperty<float>(
        "pitch", [](const AudioSource& s) { return s.Pitch(); },
        [](AudioSource& s, const float& pitch) { s.SetPitch(pitch); });
    fields.AddProperty<float>(
        "volume", [](const AudioSource& s) { return s.Volume(); },
        [](AudioSource& s, const float& volume) { s.SetVolume(volume); });
}

// Reuses the voice while its device lives, otherwise makes a new one; null means there is no
// engine or no voice left.
AudioDevice* AudioSource::Voice() {
    if (auto device = m_device.lock(); device && m_voice != 0) return device.get();
    if (!Engine::Exists()) return nullptr;
    const std::shared_ptr<AudioDevice>& device =
        Engine::Get().GetOrCreateSystem<AudioSystem>().SharedDevice();
    const AudioVoiceId voice = device->CreateVoice();
    if (voice == 0) {
        Log::Error("audio: no voice left for the audio source on \"" + Object().Name() + "\"");
        return nullptr;
    }
    m_device = device;
    m_voice = voice;
    // A new voice knows nothing of earlier setter calls, so SetLoop(true) before the first Play
    // takes effect here.
    device->SetLoop(voice, m_loop);
    device->SetPitch(voice, m_pitch);
    device->SetGain(voice, m_volume);
    if (m_clip) device->SetBuffer(voice, m_clip->BufferOn(device));
    return device.get();
}

void AudioSource::ReleaseVoice() {
    if (auto device = m_device.lock(); device && m_voice != 0) device->DestroyVoice(m_voice);
    m_device.reset();
    m_voice = 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again must not interrupt it, since a buffer change stops the voice.
    if (clip == m_clip) return;
    m_clip = std::move(clip);
    if (auto device = m_device.lock(); device && m_voice != 0) {
        device->SetBuffer(m_voice, m_clip ? m_clip->BufferOn(device) : 0);
    }
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    if (auto device = m_device.lock(); device && m_voice != 0) device->SetLoop(m_voice, loop);
}

void AudioSource::SetPitch(float pitch) {
    if (!IsValidPitchOrGain(pitch)) return;
    m_pitch = pitch;
    if (auto device = m_device.lock(); device && m_voice != 0) device->SetPitch(m_voice, pitch);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, because both of its comparisons are false. Infinity needs
    // no check: it clamps to 1.
    if (volume != volume) return; // NaN
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (auto device = m_device.lock(); device && m_voice != 0) device->SetGain(m_voice, m_volume);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio: cannot play the disabled audio source on \"" + Object().Name() + "\"");
        return;
    }
    if (AudioDevice* device = Voice()) device->Play(m_voice);
}

void AudioSource::Stop() {
    if (auto device = m_device.lock(); device && m_voice != 0) device->Stop(m_voice);
}

bool AudioSource::IsPlaying() const {
    auto device = m_device.lock();
    return device && m_voice != 0 && device->IsPlaying(m_voice);
}

float AudioSource::Time() const {
    auto device = m_device.lock();
    return device && m_voice != 0 ? static_cast<float>(device->PlayPosition(m_voice)) : 0.0f;
}

void AudioSource::OnDisable() {
    Stop();
}

// Gives the voice back as soon as the component is destroyed; the destructor's later call then
// finds id 0 and does nothing.
void AudioSource::OnDestroy() {
    ReleaseVoice();
}

} // namespace eng
