#include "engine/render/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

void RegisterRenderTypes() {
    TypeRegistry::RegisterComponent<MeshRenderer>("eng::MeshRenderer");
    TypeRegistry::RegisterComponent<Camera>("eng::Camera");
    TypeRegistry::RegisterComponent<Light>("eng::Light");
    TypeRegistry::RegisterComponent<ParticleSystem>("eng::ParticleSystem");
    TypeRegistry::RegisterComponent<SkinnedMeshRenderer>("eng::SkinnedMeshRenderer");
    TypeRegistry::RegisterDataAsset<Material>("eng::Material");
}

} // namespace eng
