#pragma once
// GLSL 300 es sources of the built-in shaders.

#include <string>

namespace eng::shaders {

// Meshes: lit (one directional light, hemisphere ambient, shadow map,
// distance fog) or unlit, plus emission and the "_Override" glow.
extern const char* const MeshVertex;
extern const char* const MeshFragment;
// The mesh fragment shader with or without the shadow map's sampling: a
// software rasteriser shades both sides of a branch, so surfaces that
// show no shadow get a program that has none.
[[nodiscard]] std::string MeshFragmentSource(bool receivesShadows);
// Depth only, for the shadow map.
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
// Full-screen sky gradient behind everything.
extern const char* const SkyVertex;
extern const char* const SkyFragment;
// Camera-facing particle quads.
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
// Screen-space UI quads: images and distance-field text.
extern const char* const UiVertex;
extern const char* const UiFragment;

// The skinned form of MeshVertex or ShadowVertex: each vertex follows its
// bones (attributes BoneIndices and BoneWeights) through the palette
// "uBones" (kMaxSkinBones matrices, mesh space to world space).
[[nodiscard]] std::string SkinnedVariant(const char* meshVertexSource);

} // namespace eng::shaders
