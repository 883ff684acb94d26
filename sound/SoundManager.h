#pragma once
// Velto::SoundManager: background music on two alternating music channels
// (fade-out, fade-in, overlap, and a reservation that starts a track once the
// current one ends) and sound effects on a fixed pool of effect channels.
//
// Every level is in decibels; audio sources receive the linear gain
// 10^(dB / 20). Sounds are named by resource path (below assetRootPath) and
// loaded asynchronously through the clip cache; a channel asked to play a
// clip that is still loading starts it as soon as the clip is ready.
//
// The helper classes live in their own files: Channel (SoundManagerChannel.h),
// Clip (SoundManagerClip.h) and ClipManager (SoundManagerClipManager.h).

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace Velto {

class SoundManager : public eng::Component {
public:
    // A music request with this overlap waits for the current track to end.
    static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

    SoundManager();
    ~SoundManager() override;

    // The manager created last; null once a manager has been destroyed.
    [[nodiscard]] static SoundManager* Instance();

    [[nodiscard]] bool Muted() const { return muted; }
    void SetMuted(bool value) { muted = value; }
    [[nodiscard]] float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float decibel) { masterVolume = decibel; }
    [[nodiscard]] float SeVolume() const { return seVolume; }
    void SetSeVolume(float decibel) { seVolume = decibel; }
    [[nodiscard]] float BgmVolume() const { return bgmVolume; }
    void SetBgmVolume(float decibel) { bgmVolume = decibel; }

    // True while either music channel plays.
    [[nodiscard]] bool BgmPlaying() const;
    // True while the current music channel plays a looping track.
    [[nodiscard]] bool BgmLooping() const;
    // The clip name of the current music channel; none when it holds no clip.
    [[nodiscard]] std::optional<std::string> BgmName() const;

    [[nodiscard]] bool IsClipLoading(const std::string& name) const;
    [[nodiscard]] bool IsAnyClipLoading(std::span<const std::string> names) const;

    // Releases the channels and the clip cache. Every later call does nothing.
    void Dispose();

    void PlayBgm(const std::string& name, float volume = 0.0f, bool loop = true, float fadeOutDuration = 0.5f,
                 float fadeInDuration = 0.0f, float overlapDuration = 0.0f, bool ignoreSame = true);
    // Plays `name` once the current track has stopped (ended or been stopped).
    void ReserveBgm(const std::string& name, float volume = 0.0f, bool loop = true,
                    float fadeInDuration = 0.0f, bool ignoreSame = true);
    void PlaySe(const std::string& name, float volume = 0.0f, bool loop = false, bool stopSame = true,
                float pitch = 1.0f, float delay = 0.0f);
    void StopBgm(float fadeDuration = 0.5f);
    // Fades out every effect channel holding `name`; a duration of 0 stops it at the next update.
    void StopSe(const std::string& name, float fadeDuration = 0.0f);
    void StopAllLoopSe();
    void StopAllSe();
    void StopAll(bool immediately = false);

    // Advances the clip cache and every channel by `deltaTime` seconds.
    void ManualUpdate(float deltaTime);
    // Unloads every cached clip that no channel holds and that is not loading.
    void UnloadUnused();

    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

    static void DeclareFields(eng::FieldList<SoundManager>& f);

    // Fields set in the object template (the values here are the defaults).
    std::int32_t seChannelCount = 4;
    float masterVolume = 0.0f;
    float bgmVolume = 0.0f;
    float seVolume = 0.0f;
    bool muted = false;
    std::string assetRootPath;
    float silenceDb = -80.0f;
    std::int32_t clipCacheSize = 32;
    bool autoUpdate = true;

private:
    class Channel;
    class Clip;
    class ClipManager;
    friend struct SoundManagerTestAccess;

    using TimePoint = std::chrono::system_clock::time_point;

    void PlayBgmInternal(const std::optional<std::string>& clipName, float volume, bool loop,
                         float fadeOutDuration, float fadeInDuration, float overlapDuration, bool ignoreSame);
    [[nodiscard]] std::unique_ptr<Channel> CreateChannel(const std::string& channelName);
    // Whether a request of `volume` on a channel with modifier `channelVolume` would be heard.
    [[nodiscard]] bool PassesGate(float channelVolume, float volume) const;
    [[nodiscard]] float SeVolumeModifier() const { return masterVolume + seVolume; }
    [[nodiscard]] float BgmVolumeModifier() const { return masterVolume + bgmVolume; }
    [[nodiscard]] Channel& CurrentBgmChannel() const;
    [[nodiscard]] Channel& NextBgmChannel() const;

    [[nodiscard]] static float ToDecibel(float value);
    [[nodiscard]] static float FromDecibel(float decibel);

    std::vector<std::unique_ptr<Channel>> seChannels;
    std::vector<std::unique_ptr<Channel>> bgmChannels;
    int nextBgmChannelIndex = 0;
    std::unique_ptr<ClipManager> clipManager;
    bool bgmReserved = false;
    // Set by Dispose; every public operation is a no-op afterwards.
    bool disposed = false;
    // Created (channels and cache exist) and not disposed.
    [[nodiscard]] bool Usable() const { return !disposed && clipManager != nullptr; }
};

} // namespace Velto
