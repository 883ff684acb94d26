/*
 * Connects the animation module to the engine's registries, with a loader callback that turns
 * parsed clip JSON into a shared asset.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

void RegisterAnimTypes() {
    Resources::RegisterJsonKind(
        "clip", [](const std::string& path, const std::string& file, const JsonDocument& doc) {
            auto clip = ParseAnimationClip(file, doc.root);
            // The parser sees only the file name, so the asset path is filled in here; Animator's
            // warnings print it.
            clip->path = path;
            return std::static_pointer_cast<Asset>(clip);
        });
    TypeRegistry::RegisterComponent<Animator>("eng::Animator");
}

} // namespace eng
