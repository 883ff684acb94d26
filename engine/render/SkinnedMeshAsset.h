#pragma once
// Skinned mesh files, loaded by resource path (Resources::Load<SkinnedMesh>
// ("Meshes/Arm") for assets/Meshes/Arm.json) once RegisterRenderTypes ran:
//
//   {"kind": "skinnedMesh",
//    "weightSums": "normalise",            // or "refuse" (the default)
//    "bones": [{"position": [0, 0, 0]},    // where each bone stood as modelled,
//              {"position": [0, 1, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}],
//    "vertices": [{"position": [x, y, z], "normal": [0, 0, -1], "uv": [0, 0],
//                  "bones": [0, 1], "weights": [0.5, 0.5]}, ...],   // 1 to 4 bones
//    "triangles": [[0, 2, 1], ...]}        // clockwise seen from the front
//
// The bind poses are the inverses of the bones' modelled places (rotation in
// Euler degrees, as transforms take it). Weights that do not sum to one are
// scaled to do so or refused, as "weightSums" says.

#include "engine/render/SkinnedMesh.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace eng {

// Throws EngineError naming `file` and the place in it ("vertices[3].weights:
// expected 1 to 4 numbers"); nothing is created then.
[[nodiscard]] std::shared_ptr<SkinnedMesh> ParseSkinnedMesh(const std::string& file,
                                                            const nlohmann::json& root);

} // namespace eng
