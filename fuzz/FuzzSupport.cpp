#include "fuzz/FuzzSupport.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Screen.h"
#include "game/startup/GameTypes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#ifndef RUNNER_ASSETS_DIR
#error "RUNNER_ASSETS_DIR names the assets folder the scratch root links to"
#endif

namespace fuzz {
namespace fs = std::filesystem;
namespace {

std::string MakeScratchRoot() {
    std::string pattern = (fs::temp_directory_path() / "runner-fuzz-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    const fs::path root(buffer.data());
    for (const auto& entry : fs::directory_iterator(RUNNER_ASSETS_DIR))
        fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    fs::create_directory(root / "Fuzz");
    return root.string();
}

void RemoveScratchRoot() {
    std::error_code ec;
    // Removes the links, not what they point to.
    fs::remove_all(ScratchRoot(), ec);
}

} // namespace

const std::string& ScratchRoot() {
    static const std::string root = MakeScratchRoot();
    return root;
}

void InitGame() {
    // Lives until the process ends and is never destroyed: the resource
    // cache it clears on destruction would already be gone at exit.
    static eng::Engine* engine = nullptr;
    if (engine) return;
    eng::Log::SetEchoToStderr(std::getenv("FUZZ_LOG") != nullptr);
    eng::AudioSystem::SetBackendOptions({true, "fuzzing", ""});
    eng::Resources::SetRoot(ScratchRoot());
    std::atexit(RemoveScratchRoot);
    Game::RegisterGameTypes();
    eng::Screen::SetSize(1080, 1920);
    engine = new eng::Engine();
}

std::string WriteInput(const std::string& fileName, const std::uint8_t* data, std::size_t size) {
    const fs::path file = fs::path(ScratchRoot()) / "Fuzz" / fileName;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string path = "Fuzz/" + fs::path(fileName).stem().string();
    eng::Resources::Unload(path);
    return path;
}

void ClearScene() {
    auto& engine = eng::Engine::Get();
    // Copies: destroying a root changes the list.
    const auto roots = engine.Roots();
    for (const auto& root : roots)
        if (root->IsAlive()) eng::Engine::DestroyImmediate(root.get());
    // The memory of destroyed objects is released when a frame ends.
    engine.RunFrame(1.0 / 60.0);
}

} // namespace fuzz
