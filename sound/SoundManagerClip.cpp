/*
 * Polls a load request until it is done, then keeps either the clip or an error. Either result
 * makes Loading() false, so later polls return at once. Dispose drops both the request and the
 * clip.
 */
#include "sound/SoundManagerClip.h"

#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace Velto {

SoundManager::Clip::Clip(std::shared_ptr<eng::AsyncLoad> request, std::string clipName)
    : loadRequest(std::move(request)), name(std::move(clipName)) {}

SoundManager::Clip::~Clip() = default;

float SoundManager::Clip::Length() const {
    return audioClip ? audioClip->Length() : 0.0f;
}

void SoundManager::Clip::Release() {
    if (referenceCount > 0) --referenceCount;
}

void SoundManager::Clip::ManualUpdate(float /*deltaTime*/) {
    if (!Loading() || !loadRequest || !loadRequest->IsDone()) return;
    const std::shared_ptr<eng::Asset>& asset = loadRequest->GetAsset();
    if (!asset) {
        exception = std::make_shared<std::runtime_error>("can't load asset name=" + name);
    } else if (auto loaded = std::dynamic_pointer_cast<eng::AudioClip>(asset)) {
        audioClip = std::move(loaded);
        // Skips the log call below, which needs the exception that both failure branches set.
        return;
    } else {
        exception =
            std::make_shared<std::runtime_error>("the asset is not AudioClip type=" + asset->TypeName());
    }
    eng::Log::Error(exception->what());
}

void SoundManager::Clip::Dispose() {
    if (disposed) return;
    // Set before the rest: Loading() is now false, so a later ManualUpdate takes nothing in.
    disposed = true;
    if (loadRequest && loadRequest->IsDone() && loadRequest->GetAsset())
        eng::Resources::Unload(loadRequest->GetAsset());
    loadRequest.reset();
    audioClip.reset();
}

} // namespace Velto
