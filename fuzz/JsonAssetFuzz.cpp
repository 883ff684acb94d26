// JSON data files (templates, scenes, data assets, animation clips) through
// the resource loader, as the game reads them. Templates and scenes that load
// are then built into the scene and run for a few frames, so creation,
// first-frame and update handlers see whatever fields the input set.

#include "fuzz/FuzzSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

constexpr int kFramesToRun = 3;

bool IsScene(const eng::Template& source) {
    const auto& root = source.root;
    return root.is_object() && root.contains("kind") && root["kind"].is_string() &&
           root["kind"].get<std::string>() == "scene";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InitGame();
    const std::string path = fuzz::WriteInput("Input.json", data, size);
    const auto asset = eng::Resources::Load(path);
    if (const auto source = std::dynamic_pointer_cast<eng::Template>(asset)) {
        try {
            if (IsScene(*source))
                eng::SceneLoader::Load(path);
            else
                eng::Instantiate(*source);
            auto& engine = eng::Engine::Get();
            for (int i = 0; i < kFramesToRun; ++i)
                engine.RunFrame(1.0 / 60.0);
        } catch (const std::exception&) {
            // A bad tree is refused with an error; that is the expected outcome.
        }
        fuzz::ClearScene();
    }
    eng::Resources::Unload(path);
    return 0;
}
