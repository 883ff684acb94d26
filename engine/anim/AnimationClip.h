#pragma once
// An animation clip: keyframes of local position, rotation (Euler degrees)
// and scale for objects named by their path below the animated object,
// sampled with linear interpolation. Loaded from JSON files of kind "clip":
//
//   {"kind": "clip", "length": 0.8, "loop": true,
//    "tracks": [{"path": "Body/LegL",           // "" is the animated object itself
//                "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.4, "value": [0, 0.2, 0]}],
//                "rotation": [{"time": 0, "value": [30, 0, 0]}],
//                "scale":    [...]}]}
//
// "length" (seconds, above 0) is required; "loop" defaults to false. Each
// track needs at least one of the three key lists; keys are in time order,
// with times within [0, length] and three numbers per value. Between two
// keys a value moves linearly (rotations through their Euler angles, so a
// key may turn by more than half a circle); before the first key and after
// the last the value holds.

#include "engine/core/Asset.h"
#include "engine/core/MathUtil.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Keyframe {
    float time = 0;
    Vec3 value{0};
};

struct ClipTrack {
    std::string path;
    std::vector<Keyframe> position;
    std::vector<Keyframe> rotation; // Euler degrees
    std::vector<Keyframe> scale;
};

class AnimationClip : public Asset {
public:
    [[nodiscard]] std::string TypeName() const override { return "AnimationClip"; }

    float length = 1;
    bool loop = false;
    std::vector<ClipTrack> tracks;

    // Time in the clip for a play time: wrapped into [0, length) when
    // looping, held within [0, length] otherwise. NaN reads as 0.
    [[nodiscard]] float ClipTime(double playTime) const;

    // The value of a key list at `time`; `keys` must not be empty.
    [[nodiscard]] static Vec3 Sample(const std::vector<Keyframe>& keys, float time);
};

// Builds a clip from the JSON of a "clip" file; throws EngineError naming
// `file` and the place in it for anything malformed.
[[nodiscard]] std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& file,
                                                                const nlohmann::json& root);

} // namespace eng
