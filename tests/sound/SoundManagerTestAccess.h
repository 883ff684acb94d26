/*
 * Forwards calls to the manager's inner members, so tests can look at channels, music state and
 * the clip cache without widening the manager's own interface. It holds no state, and the
 * references it returns point into the manager, so they must not be used after the manager is
 * destroyed.
 */
#pragma once
// Reaches into Velto::SoundManager's channels and clip cache for tests
// (the manager names this struct as a friend).

#include <memory>
#include <string>

#include "sound/SoundManager.h"
#include "sound/SoundManagerChannel.h"
#include "sound/SoundManagerClip.h"
#include "sound/SoundManagerClipManager.h"

namespace Velto {

struct SoundManagerTestAccess {
    using Channel = SoundManager::Channel;
    using Clip = SoundManager::Clip;
    using ClipManager = SoundManager::ClipManager;

    // The index is checked by at, so one past the last channel throws instead of reading outside
    // the container.
    static Channel& Se(SoundManager& manager, std::size_t index) { return *manager.seChannels.at(index); }
    static Channel& Bgm(SoundManager& manager, std::size_t index) { return *manager.bgmChannels.at(index); }
    static std::size_t SeCount(const SoundManager& manager) { return manager.seChannels.size(); }
    static std::size_t BgmCount(const SoundManager& manager) { return manager.bgmChannels.size(); }
    static int NextBgmIndex(const SoundManager& manager) { return manager.nextBgmChannelIndex; }
    static bool BgmReserved(const SoundManager& manager) { return manager.bgmReserved; }
    // Dereferences without a check, so the manager must already have its cache; HasCache tells
    // whether it does.
    static ClipManager& Cache(SoundManager& manager) { return *manager.clipManager; }
    static bool HasCache(const SoundManager& manager) { return manager.clipManager != nullptr; }

    static float FromDecibel(float decibel) { return SoundManager::FromDecibel(decibel); }
    static float ToDecibel(float value) { return SoundManager::ToDecibel(value); }

    // Builds a cache with no manager behind it; the caller owns it.
    static std::unique_ptr<ClipManager> MakeCache(const std::string& rootPath, std::int32_t size) {
        return std::make_unique<ClipManager>(rootPath, size);
    }
};

} // namespace Velto
