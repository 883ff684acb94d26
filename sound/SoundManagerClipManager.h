#pragma once
// SoundManager::ClipManager: the clip cache. The first request for a name
// starts an asynchronous load and hands out an entry that channels may hold
// while it loads; finished loads are taken in by the per-frame update.
// Entries are ranked by their last request, and once per frame the least
// recently requested entries that nobody holds are unloaded down to the
// cache size. Failed loads are logged once and remembered.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "sound/SoundManager.h"

namespace Velto {

class SoundManager::ClipManager {
public:
    // `rootPath` (may be empty) is prefixed, with a "/", to every name.
    ClipManager(const std::string& rootPath, std::int32_t cacheSize);
    ~ClipManager();
    ClipManager(const ClipManager&) = delete;
    ClipManager& operator=(const ClipManager&) = delete;

    // The entry for `name`, starting its load if needed. Adds no reference.
    [[nodiscard]] std::shared_ptr<Clip> Load(const std::string& name);
    // Takes finished loads in, then trims the cache towards its size.
    void ManualUpdate(float deltaTime);
    [[nodiscard]] bool IsLoading(const std::string& name) const;
    [[nodiscard]] float GetClipLength(const std::string& name) const;
    void UnloadUnused();
    // Releases one reference the caller holds on `name` (none is taken below
    // zero) and unloads the entry when nobody holds it and it is not loading.
    void TryUnload(const std::string& name);
    void Dispose();

    [[nodiscard]] std::size_t Count() const { return clips.size(); }
    // Entry names, most recently requested first (for tests and dumps).
    [[nodiscard]] std::list<std::string> RankedNames() const;
    [[nodiscard]] const std::string& RootPath() const { return rootPath; }

private:
    void Unload(Clip& clip);

    std::unordered_map<std::string, std::shared_ptr<Clip>> clips;
    // The same entries, most recently requested first.
    std::list<Clip*> rankedClips;
    std::int32_t cacheSize = 0;
    std::string rootPath;
};

} // namespace Velto
