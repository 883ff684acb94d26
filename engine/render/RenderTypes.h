#pragma once

namespace eng {

// Registers the render components (eng::MeshRenderer,
// eng::SkinnedMeshRenderer, eng::Camera, eng::Light, eng::ParticleSystem) and the eng::Material data asset so
// templates and scenes can hold them.
void RegisterRenderTypes();

} // namespace eng
