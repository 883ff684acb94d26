#pragma once
// Shakes an object's local position around the place it had when the shake
// started, and puts it back there at the end (and when the shake is
// completed or killed).
//
// The path: `vibrato` random offsets, visited one after another in equal
// time slices and then back to the start. The first offset points in a
// random direction; each later one points away from the one before, turned
// by a random angle of up to `randomness` degrees (0: back and forth on one
// line, 180: anywhere). Offsets are `strength` long (per axis), and with
// `fadeOut` they shrink linearly towards the end. With `snapping` every
// position is rounded to whole units. The progress along the path is linear
// unless an ease is set. Offsets are drawn from the shared random generator
// when the shake starts.
//
// While it runs the shake owns the local position: other writes to it are
// overwritten, and the position it restores is the one of the start.

#include "engine/core/MathUtil.h"
#include "engine/tween/TweenOf.h"

#include <vector>

namespace eng {

class Transform;

struct ShakeSettings {
    float duration = 1;
    Vec3 strength{1, 1, 1};
    int vibrato = 10;      // number of offsets over the whole shake, 1 to kMaxVibrato
    float randomness = 90; // degrees, 0..180
    bool snapping = false;
    bool fadeOut = true;
};

class ShakeTween : public TweenOf<ShakeTween> {
public:
    // More offsets than any screen can show in a shake; a larger vibrato
    // (a typing slip in tuning data) would only cost memory.
    static constexpr int kMaxVibrato = 1000;

    ShakeTween(Transform& transform, const ShakeSettings& settings);

    [[nodiscard]] const ShakeSettings& Settings() const { return m_settings; }
    // The local position it shakes around (valid once started).
    [[nodiscard]] const Vec3& Origin() const { return m_origin; }

protected:
    void OnStart() override;
    void ApplyProgress(float eased) override;
    void OnKilled() override;

private:
    void BuildPath();
    void SetLocalPosition(const Vec3& position) const;

    Ref<SceneObject> m_object;
    ShakeSettings m_settings;
    Vec3 m_origin{0};
    // Offsets from the origin: 0, the random ones, 0.
    std::vector<Vec3> m_path;
};

} // namespace eng
