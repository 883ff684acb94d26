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

#include <cstdint>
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
    // The same value, found without a division when `cycles` holds the
    // whole loops of a play time near this one (it is updated): a player
    // asks for the time of every frame, and the play time moves little.
    // The last answer is kept for the next caller with the same play time.
    [[nodiscard]] float ClipTime(double playTime, double& cycles) const;

    // The value of a key list at `time`; `keys` must not be empty.
    [[nodiscard]] static Vec3 Sample(const std::vector<Keyframe>& keys, float time);
    // The same value, starting the search at `hint` (the index of the key
    // after the last time sampled; updated), since time moves on by little.
    [[nodiscard]] static Vec3 Sample(const std::vector<Keyframe>& keys, float time, std::uint32_t& hint);

    // A track's values at one clip time, the rotation as a quaternion.
    struct TrackPose {
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1.0f};
    };
    // Track `index` at `time` (`hints` as Sample's, for position, rotation
    // and scale). The last time's values of each track are kept: props
    // started together (every pickup of a level) ask for the same time
    // each frame, and get the same values without sampling again. So the
    // keys must not change once the clip is played (clips are read-only
    // assets).
    [[nodiscard]] const TrackPose& PoseOf(std::size_t index, float time, std::uint32_t (&hints)[3]) const;

private:
    [[nodiscard]] float WrapPlayTime(double playTime, double& cycles) const;

    struct KeptPose {
        std::uint32_t timeBits = 0;
        bool valid = false;
        TrackPose pose;
    };
    mutable std::vector<KeptPose> m_kept;
    // The last play time asked of ClipTime(playTime, cycles) and its answer,
    // with the length and loop flag it was found for.
    struct KeptTime {
        std::uint64_t playTimeBits = 0;
        std::uint32_t lengthBits = 0;
        bool loop = false;
        bool valid = false;
        float clipTime = 0.0f;
    };
    mutable KeptTime m_keptTime;
};

// Builds a clip from the JSON of a "clip" file; throws EngineError naming
// `file` and the place in it for anything malformed.
[[nodiscard]] std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& file,
                                                                const nlohmann::json& root);

} // namespace eng
