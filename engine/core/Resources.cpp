/*
 * Finds, loads and caches assets by a path without extension, below one root folder. Load goes
 * from the cache to the list of known failures, then tries each registered extension in turn and
 * hands the bytes to its loader; JSON files are passed on again by their "kind". LoadAsync merely
 * queues a path, and PollAsyncLoads later runs the same Load for it. All of this shares one state
 * object without a lock, so calls must not overlap between threads.
 */
#include "engine/core/Resources.h"

#include "engine/core/EngineError.h"
#include "engine/core/InputFile.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <SDL.h>

#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#ifndef RUNNER_ASSETS_DIR
// Used when the build defines no folder; it is relative to the working directory.
#define RUNNER_ASSETS_DIR "assets"
#endif

namespace eng {
namespace {

struct ResourceState {
    std::string root = RUNNER_ASSETS_DIR;
    // A list and not a map, because the order decides which extension Load tries first.
    std::vector<std::pair<std::string, Resources::Loader>> loaders;
    std::unordered_map<std::string, Resources::JsonLoader> jsonKinds;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache;
    // Paths that Load gave up on. They return null without touching the disk again until something
    // clears the entry.
    std::unordered_set<std::string> failed;
    std::vector<std::shared_ptr<AsyncLoad>> pending;
    bool builtinsRegistered = false;
};

ResourceState& SharedResourceState() {
    static ResourceState state;
    return state;
}

// Not on the file system: a phone package's asset, which only SDL's file
// layer reads (a relative path under the package's assets). Capped like a file.
std::optional<std::string> ReadPackagedFile(const std::string& file) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return std::nullopt;
    const std::uint64_t cap = MaxInputFileSize(InputFileKindOf(file));
    std::string bytes;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) {
        // Checked before appending, so the string never grows past the cap; a file of exactly
        // `cap` bytes is accepted.
        if (bytes.size() + got > cap) {
            SDL_RWclose(rw);
            Log::Error("could not load " + file + ": larger than " +
                       InputFileKindName(InputFileKindOf(file)) + " may be (" + std::to_string(cap) +
                       " bytes)");
            return std::nullopt;
        }
        bytes.append(buffer, got);
    }
    SDL_RWclose(rw);
    return bytes;
}

// A missing file is nothing; a file that exists but is refused (a directory,
// a FIFO, too large) or cannot be read is reported.
std::optional<std::string> ReadResourceFile(const std::string& file) {
    if (InputFileMissing(file)) return ReadPackagedFile(file);
    std::string error;
    auto bytes = ReadInputFile(file, InputFileKindOf(file), error);
    if (!bytes) Log::Error("could not load " + error);
    return bytes;
}

// Resource paths are written by us; still refuse anything that climbs out of the root.
bool IsSafeResourcePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::shared_ptr<Asset> LoadJsonFile(const std::string& path, const std::string& file,
                                    const std::string& bytes) {
    JsonDocument doc = ParseJson(file, bytes);
    // A document without a "kind", or whose root is not an object, is treated as a template.
    std::string kind = "template";
    if (doc.root.is_object() && doc.root.contains("kind")) {
        if (!doc.root["kind"].is_string()) throw EngineError(file + ": \"kind\" must be a string");
        kind = doc.root["kind"].get<std::string>();
    }
    auto& kinds = SharedResourceState().jsonKinds;
    auto it = kinds.find(kind);
    // Load catches this, logs it and marks the path as failed.
    if (it == kinds.end()) throw EngineError(file + ": unknown kind \"" + kind + "\"");
    return it->second(path, file, doc);
}

void EnsureBuiltins() {
    auto& s = SharedResourceState();
    if (s.builtinsRegistered) return;
    // Set before registering, because RegisterLoader and RegisterJsonKind call this function too
    // and would otherwise start it again.
    s.builtinsRegistered = true;
    // First in the list, so when both x.json and x.txt exist, "x" loads the JSON file.
    s.loaders.emplace_back(".json", LoadJsonFile);
    s.loaders.emplace_back(".txt", [](const std::string&, const std::string&, const std::string& bytes) {
        auto text = std::make_shared<TextAsset>();
        text->text = bytes;
        return std::static_pointer_cast<Asset>(text);
    });
    RegisterTemplateKinds();
}

} // namespace

void Resources::SetRoot(const std::string& directory) {
    // Another folder may have what this one lacked.
    SharedResourceState().root = directory;
    // The cache is kept, so a path loaded earlier goes on returning the asset from the former
    // root.
    SharedResourceState().failed.clear();
}
const std::string& Resources::Root() {
    return SharedResourceState().root;
}

void Resources::SetRootFromExecutable(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0 ? argv0 : ""), ec);
    // For /app/build/bin/game this tries /app/build/bin/assets, /app/build/assets and /app/assets,
    // nearest first.
    for (fs::path candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets",
                               exe.parent_path().parent_path().parent_path() / "assets"}) {
        // Asking for the Levels folder passes over an unrelated folder that happens to be called
        // assets.
        if (fs::is_directory(candidate / "Levels", ec)) {
            SetRoot(candidate.string());
            return;
        }
    }
    SetRoot(RUNNER_ASSETS_DIR);
}

// Takes the name with its extension and reads anew on each call, without using the cache or the
// failure list.
std::optional<std::string> Resources::ReadFile(const std::string& fileName) {
    if (!IsSafeResourcePath(fileName)) return std::nullopt;
    return ReadResourceFile(SharedResourceState().root + "/" + fileName);
}

// Takes the path as given, without the root or the path check. The reason for a failure is
// dropped; the other overload returns it.
std::optional<std::string> Resources::ReadAbsoluteFile(const std::string& filePath) {
    std::string error;
    return ReadInputFile(filePath, InputFileKindOf(filePath), error);
}

std::optional<std::string> Resources::ReadAbsoluteFile(const std::string& filePath, InputFileKind kind,
                                                       std::string& error) {
    return ReadInputFile(filePath, kind, error);
}

std::shared_ptr<Asset> Resources::Load(const std::string& path) {
    EnsureBuiltins();
    auto& s = SharedResourceState();
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
    if (s.failed.count(path)) return nullptr;
    if (!IsSafeResourcePath(path)) {
        Log::Error("refused the resource path \"" + path + "\"");
        s.failed.insert(path);
        return nullptr;
    }
    for (const auto& [extension, loader] : s.loaders) {
        const std::string fileName = path + extension;
        const std::string file = s.root + "/" + fileName;
        // Recorded because an empty result from ReadResourceFile can mean absent or refused.
        // Absent moves on to the next extension; refused ends the search.
        const bool onDisk = !InputFileMissing(file);
        auto bytes = ReadResourceFile(file);
        if (!bytes) {
            if (onDisk) break; // there, but refused: reported
            continue;
        }
        try {
            auto asset = loader(path, fileName, *bytes);
            // A loader that returns null ends the search as well, with no log line from here.
            if (!asset) break;
            // Unload by asset looks the cache entry up through this path.
            asset->path = path;
            s.cache[path] = asset;
            return asset;
        } catch (const std::exception& e) {
            Log::Error(std::string("could not load ") + fileName + ": " + e.what());
            break;
        }
    }
    // Reached by each break and when no extension matched, so a missing file is not searched for
    // again on every request.
    s.failed.insert(path);
    return nullptr;
}

std::shared_ptr<Asset> Resources::FindLoaded(const std::string& path) {
    auto& cache = SharedResourceState().cache;
    const auto it = cache.find(path);
    return it == cache.end() ? nullptr : it->second;
}

bool Resources::HasFailed(const std::string& path) {
    return SharedResourceState().failed.count(path) != 0;
}

bool Resources::Exists(const std::string& path) {
    EnsureBuiltins();
    auto& s = SharedResourceState();
    if (s.cache.count(path)) return true;
    if (!IsSafeResourcePath(path)) return false;
    std::error_code ec;
    // Looks at names without reading anything, so true does not promise that Load will succeed. A
    // file system error counts as not found.
    for (const auto& entry : s.loaders)
        if (std::filesystem::exists(s.root + "/" + path + entry.first, ec)) return true;
    return false;
}

std::shared_ptr<AsyncLoad> Resources::LoadAsync(const std::string& path) {
    auto load = std::make_shared<AsyncLoad>();
    load->m_path = path;
    // Nothing is read here; the handle is filled in by the next PollAsyncLoads.
    SharedResourceState().pending.push_back(load);
    return load;
}

void Resources::PollAsyncLoads() {
    auto& s = SharedResourceState();
    if (s.pending.empty()) return;
    // Taken out first, because a loader may call LoadAsync while the loop runs. Such a request
    // lands in the emptied list and waits for the next poll.
    auto pending = std::move(s.pending);
    s.pending.clear();
    for (auto& load : pending) {
        load->m_asset = Load(load->m_path);
        // Set after a failed load too, so done with a null asset means failure.
        load->m_done = true;
    }
}

void Resources::Put(const std::string& path, std::shared_ptr<Asset> asset) {
    // A null asset removes the entry and forgets a failure, so the next Load reads the file again.
    if (!asset) {
        SharedResourceState().cache.erase(path);
        SharedResourceState().failed.erase(path);
        return;
    }
    asset->path = path;
    SharedResourceState().failed.erase(path);
    SharedResourceState().cache[path] = std::move(asset);
}

void Resources::Unload(const std::string& path) {
    // Drops the cache's share; the asset lives on while others hold it.
    SharedResourceState().cache.erase(path);
    SharedResourceState().failed.erase(path);
}

void Resources::Unload(const std::shared_ptr<Asset>& asset) {
    if (!asset) return;
    auto& cache = SharedResourceState().cache;
    auto it = cache.find(asset->path);
    // Compares the pointer, so a newer asset stored under the same path by Put stays.
    if (it != cache.end() && it->second == asset) cache.erase(it);
}

void Resources::ClearCache() {
    SharedResourceState().cache.clear();
    SharedResourceState().failed.clear();
    // Queued loads are dropped as well, and later polls will not complete their handles.
    SharedResourceState().pending.clear();
}

void Resources::RegisterLoader(const std::string& extension, Loader loader) {
    // Built-ins go in first, so a caller's ".json" loader replaces the built-in one instead of
    // being listed beside it.
    EnsureBuiltins();
    SharedResourceState().failed.clear(); // what failed may load now
    auto& loaders = SharedResourceState().loaders;
    for (auto& entry : loaders) {
        if (entry.first == extension) {
            // Replaced in place, so the extension keeps its turn in the search; a new extension is
            // tried last.
            entry.second = std::move(loader);
            return;
        }
    }
    loaders.emplace_back(extension, std::move(loader));
}

void Resources::RegisterJsonKind(const std::string& kind, JsonLoader loader) {
    EnsureBuiltins();
    SharedResourceState().failed.clear(); // what failed may load now
    // Replaces a loader already registered for this kind. Assets in the cache are not loaded
    // again.
    SharedResourceState().jsonKinds[kind] = std::move(loader);
}

} // namespace eng
