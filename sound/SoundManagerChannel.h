#pragma once
// SoundManager::Channel: plays one sound at a time on an audio source it owns
// (on its own child object of the manager). A channel goes idle -> requested
// -> playing -> idle; it may wait for a start delay or for its clip to load,
// fade in, fade out, or sit paused (a reserved music track).

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "sound/SoundManager.h"

namespace eng {
class AudioSource;
}

namespace Velto {

class SoundManager::Channel {
public:
    explicit Channel(eng::AudioSource* source);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The source has been started for the current request and the channel has not stopped since.
    [[nodiscard]] bool Playing() const { return playing; }
    // The cache entry requested or playing; the channel holds one reference to it.
    [[nodiscard]] const std::shared_ptr<SoundManager::Clip>& GetClip() const { return clip; }
    [[nodiscard]] float BaseVolume() const { return baseVolume; }
    void SetBaseVolume(float decibel) { baseVolume = decibel; }
    // The level last sent to the source, in dB before conversion.
    [[nodiscard]] float Volume() const { return volume; }
    // When the current sound should end; the largest time point for a looping sound.
    [[nodiscard]] TimePoint EstimatedEndTime() const { return estimatedEndTime; }

    [[nodiscard]] bool Busy() const { return playRequested || playing; }
    [[nodiscard]] std::optional<std::string> ClipName() const;
    [[nodiscard]] bool Looping() const;

    void RequestPlay(const std::shared_ptr<SoundManager::Clip>& requested, float requestedBaseVolume,
                     float volumeModifier, bool loop, float pitch, float startDelay, float fadeDuration,
                     bool startWithPaused, float silenceLevelDb);
    void EndPause() { paused = false; }
    void ManualUpdate(float deltaTime, float volumeModifier, float silenceLevelDb);
    void StopImmediately();
    // Fades out from the current level to silenceLevelDb over `fadeDuration` seconds.
    // With a duration of 0 or less, or nothing above silence to fade, the
    // channel stops at its next update instead.
    void Stop(float fadeDuration, float silenceLevelDb);
    // Releases the clip and destroys the source's object. The channel does nothing afterwards.
    void Dispose();

    // Read by tests.
    [[nodiscard]] float FadedVolume() const { return fadedVolume; }
    [[nodiscard]] bool Paused() const { return paused; }
    [[nodiscard]] eng::AudioSource* Source() const { return source.Get(); }

private:
    void TryPlay(float deltaTime);

    bool playing = false;
    std::shared_ptr<SoundManager::Clip> clip;
    float baseVolume = 0.0f;
    float volume = 0.0f;
    TimePoint estimatedEndTime{};
    eng::Ref<eng::AudioSource> source;
    bool playRequested = false;
    bool actuallyStarted = false;
    float delay = 0.0f;
    // dB per second: 0 when not fading, positive fading in, negative fading out.
    float fadeSpeed = 0.0f;
    // A stop without a fade to run: the channel stops at its next update once playing.
    bool stopAtNextUpdate = false;
    // The channel's own level before the manager's volumes are added.
    float fadedVolume = 0.0f;
    bool paused = false;
};

} // namespace Velto
