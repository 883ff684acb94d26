#include "sound/SoundManagerChannel.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "sound/SoundManagerClip.h"

namespace Velto {

SoundManager::Channel::Channel(eng::AudioSource* audioSource) : source(audioSource) {}

SoundManager::Channel::~Channel() = default;

std::optional<std::string> SoundManager::Channel::ClipName() const {
    if (!clip) return std::nullopt;
    return clip->Name();
}

bool SoundManager::Channel::Looping() const {
    const eng::AudioSource* audio = source.Get();
    return audio && audio->Loop();
}

void SoundManager::Channel::RequestPlay(const std::shared_ptr<Clip>& requested, float requestedBaseVolume,
                                        float volumeModifier, bool loop, float pitch, float startDelay,
                                        float fadeDuration, bool startWithPaused, float silenceLevelDb) {
    if (!requested || requested->Exception()) return;
    eng::AudioSource* audio = source.Get();
    if (!audio) return;

    StopImmediately();
    baseVolume = volume = requestedBaseVolume;
    audio->SetLoop(loop);
    audio->SetPitch(pitch);

    clip = requested;
    clip->Refer();
    playRequested = true;

    stopAtNextUpdate = false;
    const float fadeInSpeed =
        fadeDuration > 0.0f ? (requestedBaseVolume - silenceLevelDb) / fadeDuration : 0.0f;
    if (fadeInSpeed != 0.0f && std::isfinite(fadeInSpeed)) {
        fadeSpeed = fadeInSpeed;
        fadedVolume = silenceLevelDb;
    } else {
        // No fade (a duration of 0, or a negative or vanishingly small one).
        fadeSpeed = 0.0f;
        fadedVolume = requestedBaseVolume;
    }

    audio->SetVolume(SoundManager::FromDecibel(fadedVolume + volumeModifier));
    delay = startDelay;
    paused = startWithPaused;

    // A sound without delay whose clip is already loaded starts within the request.
    ManualUpdate(0.0f, volumeModifier, silenceLevelDb);

    if (loop) {
        estimatedEndTime = TimePoint::max();
    } else {
        const auto length = std::chrono::duration<double>(static_cast<double>(clip ? clip->Length() : 0.0f));
        estimatedEndTime =
            std::chrono::system_clock::now() + std::chrono::duration_cast<TimePoint::duration>(length);
    }
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceLevelDb) {
    if (paused) return;
    if (playRequested) TryPlay(deltaTime);
    if (!playing) return;

    if (stopAtNextUpdate) {
        StopImmediately();
        return;
    }
    if (fadeSpeed != 0.0f) {
        // Kept within [silenceLevelDb, 0 dB]; a fade-in also stops rising at the base volume.
        fadedVolume = std::min(std::max(fadedVolume + fadeSpeed * deltaTime, silenceLevelDb), 0.0f);
        if (fadeSpeed > 0.0f) fadedVolume = std::min(fadedVolume, baseVolume);
        if (fadedVolume <= silenceLevelDb && fadeSpeed < 0.0f) {
            StopImmediately();
            return;
        }
    }

    eng::AudioSource* audio = source.Get();
    if (!audio) return;
    if (audio->IsPlaying()) {
        const float target = fadedVolume + volumeModifier;
        if (target != volume) {
            volume = target;
            audio->SetVolume(SoundManager::FromDecibel(target));
        }
        if (!actuallyStarted && audio->Time() != 0.0f) actuallyStarted = true;
    } else if (actuallyStarted) {
        // Seen playing before and stopped now: the sound has ended by itself.
        StopImmediately();
    }
}

void SoundManager::Channel::TryPlay(float deltaTime) {
    // The delay as it stood before this update decides, so a delayed sound
    // starts one update after the one in which its delay ran out.
    const float remaining = delay;
    delay = remaining - deltaTime;
    if (remaining > 0.0f || (clip && clip->Loading())) return;

    playRequested = false;
    eng::AudioSource* audio = source.Get();
    if (clip && clip->AudioClip() && audio) {
        audio->SetClip(clip->AudioClip());
        audio->Play();
        playing = true;
    }
    // A clip that failed to load leaves the channel idle, still holding its reference until reused.
}

void SoundManager::Channel::StopImmediately() {
    if (eng::AudioSource* audio = source.Get()) {
        audio->Stop();
        // The source lets go of the sound together with the channel, so an
        // asset the cache unloads later is not kept alive under a source.
        if (clip) audio->SetClip(nullptr);
    }
    if (clip) {
        clip->Release();
        clip.reset();
    }
    playRequested = false;
    actuallyStarted = false;
    playing = false;
}

void SoundManager::Channel::Stop(float fadeDuration, float silenceLevelDb) {
    // Only a positive duration with something above silence makes a fade;
    // anything else (0, negative, NaN, or a base volume already at silence)
    // would make an infinite, zero, positive or NaN speed that never cleanly
    // reaches silence, so the channel stops at its next update instead.
    const float fadeOutSpeed = fadeDuration > 0.0f && baseVolume > silenceLevelDb
                                   ? (silenceLevelDb - baseVolume) / fadeDuration
                                   : 0.0f;
    if (fadeOutSpeed < 0.0f && std::isfinite(fadeOutSpeed)) {
        fadeSpeed = fadeOutSpeed;
        stopAtNextUpdate = false;
    } else {
        stopAtNextUpdate = true;
    }
}

void SoundManager::Channel::Dispose() {
    if (clip) {
        clip->Release();
        clip.reset();
    }
    playRequested = false;
    playing = false;
    if (eng::AudioSource* audio = source.Get()) {
        audio->Stop();
        audio->SetClip(nullptr);
        eng::Engine::Destroy(&audio->Object());
    }
    source.Reset();
}

} // namespace Velto
