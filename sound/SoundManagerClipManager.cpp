#include "sound/SoundManagerClipManager.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Resources.h"
#include "sound/SoundManagerClip.h"

namespace Velto {

SoundManager::ClipManager::ClipManager(const std::string& root, std::int32_t size)
    : cacheSize(size), rootPath(root.empty() ? std::string() : root + "/") {}

SoundManager::ClipManager::~ClipManager() {
    Dispose();
}

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Load(const std::string& name) {
    if (auto found = clips.find(name); found != clips.end()) {
        Clip& clip = *found->second;
        rankedClips.splice(rankedClips.begin(), rankedClips, clip.ListNode);
        return found->second;
    }
    auto clip = std::make_shared<Clip>(eng::Resources::LoadAsync(rootPath + name), name);
    clips.emplace(name, clip);
    rankedClips.push_front(clip.get());
    clip->ListNode = rankedClips.begin();
    return clip;
}

void SoundManager::ClipManager::ManualUpdate(float deltaTime) {
    for (Clip* clip : rankedClips)
        clip->ManualUpdate(deltaTime);

    // Trim from the least recently requested entry towards the front.
    // `behind` is the node after the entry looked at; it stays valid when
    // that entry is unloaded, and the entry in front of it is the next one.
    const std::size_t capacity = static_cast<std::size_t>(std::max(cacheSize, 0));
    auto behind = rankedClips.end();
    while (rankedClips.size() > capacity && behind != rankedClips.begin()) {
        auto current = std::prev(behind);
        if ((*current)->Unused())
            Unload(**current);
        else
            behind = current;
    }
}

bool SoundManager::ClipManager::IsLoading(const std::string& name) const {
    auto found = clips.find(name);
    return found != clips.end() && found->second->Loading();
}

float SoundManager::ClipManager::GetClipLength(const std::string& name) const {
    auto found = clips.find(name);
    return found != clips.end() ? found->second->Length() : 0.0f;
}

void SoundManager::ClipManager::UnloadUnused() {
    for (auto node = rankedClips.begin(); node != rankedClips.end();) {
        Clip& clip = **node;
        ++node; // taken before the entry (and its node) may go
        if (clip.Unused()) Unload(clip);
    }
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
    auto found = clips.find(name);
    if (found == clips.end()) return;
    Clip& clip = *found->second;
    clip.Release();
    if (clip.Unused()) Unload(clip);
}

void SoundManager::ClipManager::Dispose() {
    for (Clip* clip : rankedClips)
        clip->Dispose();
    rankedClips.clear();
    clips.clear();
}

std::list<std::string> SoundManager::ClipManager::RankedNames() const {
    std::list<std::string> names;
    for (const Clip* clip : rankedClips)
        names.push_back(clip->Name());
    return names;
}

void SoundManager::ClipManager::Unload(Clip& clip) {
    // Keep the entry alive until it is disposed: erasing it from the map may drop the last owner.
    std::shared_ptr<Clip> keep = clips.at(clip.Name());
    clips.erase(clip.Name());
    rankedClips.erase(clip.ListNode);
    keep->Dispose();
}

} // namespace Velto
