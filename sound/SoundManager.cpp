/*
 * Chooses the channel for each sound and advances all channels once per update. Music alternates
 * between two channels by flipping nextBgmChannelIndex, while effects share a pool sized once in
 * OnCreate. A play request must pass the loudness gate, then its clip is loaded through
 * clipManager and handed to a channel. ManualUpdate moves loads, delays and fades forward and
 * releases a reserved track. Playing, stopping and updating do nothing before OnCreate or after
 * Dispose.
 */
#include "sound/SoundManager.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "sound/SoundManagerChannel.h"
#include "sound/SoundManagerClip.h"
#include "sound/SoundManagerClipManager.h"

namespace Velto {

namespace {
eng::Ref<SoundManager>& InstanceRef() {
    static eng::Ref<SoundManager> instance;
    return instance;
}

// After the gameplay updates of a frame, so sounds requested in a frame are
// advanced in that frame.
constexpr int SoundManagerUpdateOrder = 1000;
} // namespace

SoundManager::SoundManager() {
    SetUpdateOrder(SoundManagerUpdateOrder);
}

SoundManager::~SoundManager() = default;

SoundManager* SoundManager::Instance() {
    return InstanceRef().Get();
}

void SoundManager::DeclareFields(eng::FieldList<SoundManager>& f) {
    f.Add("seChannelCount", &SoundManager::seChannelCount);
    f.Add("masterVolume", &SoundManager::masterVolume);
    f.Add("bgmVolume", &SoundManager::bgmVolume);
    f.Add("seVolume", &SoundManager::seVolume);
    f.Add("muted", &SoundManager::muted);
    f.Add("assetRootPath", &SoundManager::assetRootPath);
    f.Add("silenceDb", &SoundManager::silenceDb);
    f.Add("clipCacheSize", &SoundManager::clipCacheSize);
    f.Add("autoUpdate", &SoundManager::autoUpdate);
}

// --- life cycle ---------------------------------------------------------------

void SoundManager::OnCreate() {
    // There must be exactly two music channels: the other one is found as 1 - nextBgmChannelIndex.
    bgmChannels.push_back(CreateChannel("BgmChannel0"));
    bgmChannels.push_back(CreateChannel("BgmChannel1"));
    if (seChannelCount < 0) {
        eng::Log::Error("SoundManager: seChannelCount " + std::to_string(seChannelCount) +
                        " is negative; no effect channels are made");
        seChannelCount = 0;
    }
    for (std::int32_t i = 0; i < seChannelCount; ++i)
        seChannels.push_back(CreateChannel("SeChannel" + std::to_string(i)));
    // Made after the channels because Usable tests this pointer, so it turns true only when the
    // channels exist.
    clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize);
    InstanceRef().Reset(this);
}

void SoundManager::Update() {
    // With autoUpdate off, the owner has to call ManualUpdate, or delays, fades and waiting clips
    // make no progress.
    if (autoUpdate) ManualUpdate(eng::Time::DeltaTime());
}

void SoundManager::OnDestroy() {
    Dispose();
    InstanceRef().Reset();
}

void SoundManager::Dispose() {
    // OnDestroy calls this again after an explicit Dispose; the flag turns the second call into a
    // no-op.
    if (disposed) return;
    disposed = true;
    // Channels give back their clip references before the cache that supplied the clips is
    // disposed.
    for (auto& channel : bgmChannels)
        channel->Dispose();
    bgmChannels.clear();
    for (auto& channel : seChannels)
        channel->Dispose();
    seChannels.clear();
    if (clipManager) clipManager->Dispose();
    clipManager.reset();
}

std::unique_ptr<SoundManager::Channel> SoundManager::CreateChannel(const std::string& channelName) {
    // Each source gets its own child object, so Channel::Dispose can destroy that object without
    // touching the manager or the other channels.
    eng::SceneObject* child = eng::SceneObject::Create(channelName, &GetTransform());
    return std::make_unique<Channel>(child->AddComponent<eng::AudioSource>());
}

// --- queries ------------------------------------------------------------------

SoundManager::Channel& SoundManager::CurrentBgmChannel() const {
    // The index names the channel for the next request, so the other one is current. The first
    // track goes to channel 0, the index becomes 1, and 1 - 1 gives channel 0.
    return *bgmChannels[1 - nextBgmChannelIndex];
}
SoundManager::Channel& SoundManager::NextBgmChannel() const {
    return *bgmChannels[nextBgmChannelIndex];
}

bool SoundManager::BgmPlaying() const {
    if (!Usable()) return false;
    return bgmChannels[0]->Playing() || bgmChannels[1]->Playing();
}

bool SoundManager::BgmLooping() const {
    if (!Usable()) return false;
    const Channel& current = CurrentBgmChannel();
    return current.Playing() && current.Looping();
}

std::optional<std::string> SoundManager::BgmName() const {
    if (!Usable()) return std::nullopt;
    return CurrentBgmChannel().ClipName();
}

bool SoundManager::IsClipLoading(const std::string& name) const {
    return Usable() && clipManager->IsLoading(name);
}

bool SoundManager::IsAnyClipLoading(std::span<const std::string> names) const {
    for (const std::string& name : names)
        if (IsClipLoading(name)) return true;
    return false;
}

// --- conversions --------------------------------------------------------------

float SoundManager::ToDecibel(float value) {
    // The logarithm has no finite result at zero or below, so the lowest float stands for silence.
    // A gain of 0.5 gives about -6 dB.
    if (value <= 0.0f) return std::numeric_limits<float>::lowest();
    return 20.0f * std::log10(value);
}

float SoundManager::FromDecibel(float decibel) {
    return std::pow(10.0f, decibel / 20.0f);
}

// --- music --------------------------------------------------------------------

bool SoundManager::PassesGate(float channelVolume, float volume) const {
    // Levels in decibels add up. With a modifier of -50 and a volume of -30 the sum is -80, which
    // is not above the default silenceDb, so the request is refused. The muted flag blocks new
    // requests here; it does not stop sounds that already play.
    return !muted && channelVolume + volume > silenceDb;
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
    // A refused request returns before any state changes, so the current track plays on and
    // nothing is queued for later.
    if (!Usable() || !PassesGate(BgmVolumeModifier(), volume)) return;
    PlayBgmInternal(name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration, ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop, float fadeInDuration,
                              bool ignoreSame) {
    if (!Usable() || !PassesGate(BgmVolumeModifier(), volume)) return;
    PlayBgm(name, volume, loop, 0.0f, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

void SoundManager::StopBgm(float fadeDuration) {
    if (!Usable()) return;
    PlayBgmInternal(std::nullopt, 0.0f, false, fadeDuration, 0.0f, 0.0f, false);
}

void SoundManager::PlayBgmInternal(const std::optional<std::string>& clipName, float volume, bool loop,
                                   float fadeOutDuration, float fadeInDuration, float overlapDuration,
                                   bool ignoreSame) {
    // A track that ended by itself has released its clip and has no name here, so asking for it
    // again starts it.
    if (ignoreSame && clipName == BgmName()) return;

    Channel& current = CurrentBgmChannel();
    if (overlapDuration == OverlapDurationUntilEnd) {
        // A reservation: the new track waits, paused, for the current one to end.
        bgmReserved = true;
        // The marker is minus infinity; left in place, it would make the start delay computed
        // below infinite.
        overlapDuration = 0.0f;
        fadeOutDuration = 0.0f;
    } else {
        bgmReserved = false;
        if (current.Busy()) {
            current.Stop(fadeOutDuration, silenceDb);
        } else {
            // Nothing is left to fade out, so the new track need not wait for it. A negative
            // overlap is kept as a deliberate gap: -1 still delays the start by one second.
            fadeOutDuration = 0.0f;
            if (overlapDuration > 0.0f) overlapDuration = 0.0f;
        }
    }

    if (clipName && !clipName->empty()) {
        // The start delay is the fade-out less the overlap: 0.5 and 0.2 start the new track about
        // 0.3 seconds from now, while the old one is still fading. RequestPlay first cuts off
        // whatever the next channel still holds.
        NextBgmChannel().RequestPlay(clipManager->Load(*clipName), volume, BgmVolumeModifier(), loop, 1.0f,
                                     fadeOutDuration - overlapDuration, fadeInDuration, bgmReserved,
                                     silenceDb);
    }
    // Flipped even when no clip was given. After a reservation the waiting track is therefore
    // current and the playing one is next, which ManualUpdate relies on.
    nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

// --- effects ------------------------------------------------------------------

void SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame, float pitch,
                          float delay) {
    if (!Usable() || !PassesGate(SeVolumeModifier(), volume)) return;

    // One pass gathers three candidates in order of preference. Finding an idle channel does not
    // end the scan, because a later channel may already hold the same sound.
    Channel* sameSound = nullptr;
    Channel* firstIdle = nullptr;
    Channel* earliestEnding = nullptr;
    TimePoint earliestEnd = TimePoint::max();
    for (auto& channel : seChannels) {
        if (channel->Busy()) {
            if (stopSame && channel->ClipName() == name) {
                channel->StopImmediately();
                sameSound = channel.get();
                break;
            }
            // If four busy channels end in 2, 1, 3 and 4 seconds, the second is the one to be cut
            // off.
            if (channel->EstimatedEndTime() < earliestEnd) {
                earliestEnd = channel->EstimatedEndTime();
                earliestEnding = channel.get();
            }
        } else if (!firstIdle) {
            firstIdle = channel.get();
        }
    }
    // Looping sounds end at the largest time point, so they are never taken.
    Channel* chosen = sameSound ? sameSound : firstIdle ? firstIdle : earliestEnding;
    // Null when there are no effect channels or all of them are busy with loops; the request is
    // then dropped.
    if (!chosen) return;
    chosen->RequestPlay(clipManager->Load(name), volume, SeVolumeModifier(), loop, pitch, delay, 0.0f, false,
                        silenceDb);
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
    if (!Usable()) return;
    // Checks all channels, since requests with stopSame off can put the same sound on several.
    for (auto& channel : seChannels)
        if (channel->ClipName() == name) channel->Stop(fadeDuration, silenceDb);
}

void SoundManager::StopAllLoopSe() {
    if (!Usable()) return;
    for (auto& channel : seChannels)
        if (channel->Looping()) channel->StopImmediately();
}

void SoundManager::StopAllSe() {
    if (!Usable()) return;
    for (auto& channel : seChannels)
        channel->StopImmediately();
}

void SoundManager::StopAll(bool immediately) {
    if (!Usable()) return;
    // Music fades for half a second unless told otherwise; with 0 it stops at its channel's next
    // update, whereas the effects are cut within this call.
    PlayBgmInternal(std::nullopt, 0.0f, false, immediately ? 0.0f : 0.5f, 0.0f, 0.0f, false);
    StopAllSe();
}

// --- per frame ----------------------------------------------------------------

void SoundManager::ManualUpdate(float deltaTime) {
    if (!Usable()) return;
    // The cache goes first, so a channel can start a clip in the same update in which its load
    // completes.
    clipManager->ManualUpdate(deltaTime);
    // The modifiers are passed anew each time, which is how a changed master, music or effect
    // volume reaches sounds that already play.
    for (auto& channel : seChannels)
        channel->ManualUpdate(deltaTime, SeVolumeModifier(), silenceDb);
    for (auto& channel : bgmChannels)
        channel->ManualUpdate(deltaTime, BgmVolumeModifier(), silenceDb);

    // Release a reservation once the track that played before it has stopped;
    // the released track starts in the next update.
    if (bgmReserved && !NextBgmChannel().Busy()) {
        // If nothing was playing when the track was reserved, this happens in the first update
        // after the reservation.
        CurrentBgmChannel().EndPause();
        bgmReserved = false;
    }
}

void SoundManager::UnloadUnused() {
    if (!Usable()) return;
    clipManager->UnloadUnused();
}

} // namespace Velto
