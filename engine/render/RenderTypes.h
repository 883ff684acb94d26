#pragma once

namespace eng {

// Registers the render components (eng::MeshRenderer,
// eng::SkinnedMeshRenderer, eng::Camera, eng::Light, eng::ParticleSystem),
// the eng::Material data asset and skinned mesh files ("skinnedMesh", see
// SkinnedMeshAsset.h) so templates and scenes can hold them.
void RegisterRenderTypes();

} // namespace eng
