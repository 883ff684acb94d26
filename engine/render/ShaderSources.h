#pragma once
// GLSL 300 es sources of the built-in shaders.

#include <string>

namespace eng::shaders {

// Meshes: lit (one directional light, hemisphere ambient, shadow map,
// distance fog) or unlit, plus emission and the "_Override" glow.
extern const char* const MeshVertex;
extern const char* const MeshFragment;
// The mesh shaders with or without the shadow map's sampling and the fog:
// a software rasteriser shades both sides of a branch, so surfaces that
// show no shadow get a program that has none, and frames without fog
// programs without it.
[[nodiscard]] std::string MeshVertexSource(bool fog);
[[nodiscard]] std::string MeshFragmentSource(bool receivesShadows, bool fog);
// Depth only, for the shadow map.
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
// Full-screen sky gradient, drawn first over the whole target: a grid of
// kSkyColumns x kSkyRows cells, two triangles each, from gl_VertexID alone
// (SkyVertexSource sets the grid's size).
inline constexpr int kSkyColumns = 4;
inline constexpr int kSkyRows = 64;
inline constexpr int kSkyVertexCount = kSkyColumns * kSkyRows * 6;
extern const char* const SkyVertex;
extern const char* const SkyFragment;
[[nodiscard]] std::string SkyVertexSource();
// Camera-facing particle quads.
extern const char* const ParticleVertex;
extern const char* const ParticleFragment;
// Screen-space UI quads: images and distance-field text.
extern const char* const UiVertex;
extern const char* const UiFragment;
// What a UI quad shows: its colour alone, a texture tinted by it (uSprite)
// or a distance-field glyph in it (uFont).
enum class UiLook { Plain, Sprite, Glyph };
[[nodiscard]] std::string UiFragmentSource(UiLook look);

// The skinned form of MeshVertex or ShadowVertex: each vertex follows its
// bones (attributes BoneIndices and BoneWeights) through the palette
// "uBones" (kMaxSkinBones matrices, mesh space to world space).
[[nodiscard]] std::string SkinnedVariant(const std::string& meshVertexSource);

} // namespace eng::shaders
