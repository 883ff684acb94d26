#pragma once
// Resources by path relative to the assets folder, without extension
// ("Levels/Level0", "Sounds/Se/bone_get"). Files are read with ReadInputFile:
// regular files only, each kind within its size cap. Loaded assets are cached by path and
// shared; Unload drops the cache entry.

#include "engine/core/Asset.h"
#include "engine/core/InputFile.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// An asynchronous load, polled once per frame (IsDone), waitable from a routine.
class AsyncLoad : public IWaitable {
public:
    [[nodiscard]] bool IsDone() const override { return m_done; }
    // The asset, or null when nothing loadable exists at the path.
    [[nodiscard]] const std::shared_ptr<Asset>& GetAsset() const { return m_asset; }
    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    friend class Resources;
    std::string m_path;
    bool m_done = false;
    std::shared_ptr<Asset> m_asset;
};

class Resources {
public:
    // Makes an asset from a file's bytes; `path` is the resource path, `file` the file name for messages.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, const std::string& file,
                                                        const std::string& bytes)>;

    static void SetRoot(const std::string& directory);
    [[nodiscard]] static const std::string& Root();
    // Finds the assets folder: next to the executable, then the build-time source folder.
    static void SetRootFromExecutable(const char* argv0);

    // The bytes of a file under the root, by its name with extension.
    [[nodiscard]] static std::optional<std::string> ReadFile(const std::string& fileName);
    // Reads any file on disk (for designer files given on the command line),
    // of the kind its extension says.
    [[nodiscard]] static std::optional<std::string> ReadAbsoluteFile(const std::string& filePath);
    // The same, of a stated kind, with the reason it was refused in `error`.
    [[nodiscard]] static std::optional<std::string> ReadAbsoluteFile(const std::string& filePath,
                                                                     InputFileKind kind, std::string& error);

    // Loads (or returns the cached) asset at `path`; null when there is none.
    // Errors in a file that exists are logged with the file name.
    // A path that failed (no file, or a file that would not load) fails
    // again at once, without reading or logging anything, until it is
    // unloaded, put or the cache is cleared: one broken asset that a level
    // needs in many places reports once.
    static std::shared_ptr<Asset> Load(const std::string& path);
    [[nodiscard]] static bool HasFailed(const std::string& path);
    // The asset at `path` if it is loaded already (or put), else null; reads nothing.
    [[nodiscard]] static std::shared_ptr<Asset> FindLoaded(const std::string& path);
    template <class T> static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path));
    }
    static std::shared_ptr<AsyncLoad> LoadAsync(const std::string& path);
    // Whether a file exists for the path, under any known extension.
    [[nodiscard]] static bool Exists(const std::string& path);

    // Makes `asset` what loading `path` returns from now on (an asset built in
    // memory, such as a level authored from text on the command line).
    static void Put(const std::string& path, std::shared_ptr<Asset> asset);

    static void Unload(const std::string& path);
    static void Unload(const std::shared_ptr<Asset>& asset);
    static void ClearCache();

    // Extension with its dot (".wav"); extensions are tried in the order registered.
    static void RegisterLoader(const std::string& extension, Loader loader);
    // JSON files say their kind ("template", "scene", "data", or a module's own).
    using JsonLoader = std::function<std::shared_ptr<Asset>(const std::string& path, const std::string& file,
                                                            const struct JsonDocument& doc)>;
    static void RegisterJsonKind(const std::string& kind, JsonLoader loader);

    // Called by the frame loop: completes the loads requested before this frame.
    static void PollAsyncLoads();
};

} // namespace eng
