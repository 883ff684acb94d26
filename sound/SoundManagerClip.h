#pragma once
// SoundManager::Clip: one sound in the clip cache. It starts as loading,
// becomes loaded (AudioClip set) or failed (Exception set) once, in the first
// cache update after its asynchronous load is done, and is reference-counted
// by the channels that hold it.

#include <cstdint>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>

#include "sound/SoundManager.h"

namespace eng {
class AsyncLoad;
class AudioClip;
} // namespace eng

namespace Velto {

class SoundManager::Clip {
public:
    Clip(std::shared_ptr<eng::AsyncLoad> loadRequest, std::string name);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    // The sound's name as requested, without the root path; the cache key.
    [[nodiscard]] const std::string& Name() const { return name; }
    // Set when the load has failed.
    [[nodiscard]] const std::shared_ptr<const std::runtime_error>& Exception() const { return exception; }
    // The loaded sound once the load has succeeded; null before, after a failure and after Dispose.
    [[nodiscard]] const std::shared_ptr<eng::AudioClip>& AudioClip() const { return audioClip; }
    // This entry's node in the cache's ranking list.
    std::list<Clip*>::iterator ListNode;

    // Neither loaded nor failed nor disposed.
    [[nodiscard]] bool Loading() const { return !audioClip && !exception && !disposed; }
    // Seconds, or 0 while there is no audio clip.
    [[nodiscard]] float Length() const;
    [[nodiscard]] bool Referenced() const { return referenceCount > 0; }
    // Nobody holds it and it is not loading: the cache may unload it.
    [[nodiscard]] bool Unused() const { return !Referenced() && !Loading(); }
    [[nodiscard]] std::int32_t ReferenceCount() const { return referenceCount; }

    void Refer() { ++referenceCount; }
    // Removes one reference; the count never goes below 0.
    void Release();

    // Takes the finished load in (once); a failure is logged as an error, never thrown.
    void ManualUpdate(float deltaTime);
    // Unloads the loaded asset and lets go of it, so no source keeps a clip the cache has given up.
    void Dispose();

private:
    std::int32_t referenceCount = 0;
    std::shared_ptr<eng::AsyncLoad> loadRequest;
    std::string name;
    std::shared_ptr<const std::runtime_error> exception;
    std::shared_ptr<eng::AudioClip> audioClip;
    bool disposed = false;
};

} // namespace Velto
