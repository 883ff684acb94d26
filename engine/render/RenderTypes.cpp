/*
 * Ties the render component classes, the material asset and the skinned mesh parser to the string
 * names that the registries look them up by. Data naming a type has to use exactly these strings.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshAsset.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

void RegisterRenderTypes() {
    TypeRegistry::RegisterComponent<MeshRenderer>("eng::MeshRenderer");
    TypeRegistry::RegisterComponent<Camera>("eng::Camera");
    TypeRegistry::RegisterComponent<Light>("eng::Light");
    TypeRegistry::RegisterComponent<ParticleSystem>("eng::ParticleSystem");
    TypeRegistry::RegisterComponent<SkinnedMeshRenderer>("eng::SkinnedMeshRenderer");
    TypeRegistry::RegisterDataAsset<Material>("eng::Material");
    Resources::RegisterJsonKind(
        "skinnedMesh", [](const std::string& path, const std::string& file, const JsonDocument& doc) {
            // Parsing works from `file`, while the asset remembers `path`. The cast to Asset
            // shares ownership with the parsed mesh rather than copying it.
            auto mesh = ParseSkinnedMesh(file, doc.root);
            mesh->path = path;
            return std::static_pointer_cast<Asset>(mesh);
        });
}

} // namespace eng
