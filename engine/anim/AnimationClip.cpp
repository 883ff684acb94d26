/*
 * Turns clip JSON into keyframe tracks and samples them for playback. Parsing stops with an
 * exception at the first bad key or value, and sampling relies on what it checked: a length above
 * 0 and non-empty key lists in time order. A player first maps its play time into the clip with
 * ClipTime, then asks PoseOf for each track at that time. PoseOf and the ClipTime with a loop
 * count keep their last answers in mutable members, so even these const calls write to the clip
 * and must not overlap on several threads.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/EngineError.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {
namespace {

using Json = nlohmann::json;

class ClipParser {
public:
    explicit ClipParser(const std::string& file) : m_file(file) {}

    std::shared_ptr<AnimationClip> Parse(const Json& root) {
        if (!root.is_object()) Fail("", "expected an object");
        auto clip = std::make_shared<AnimationClip>();
        // A misspelt optional key such as "lop" fails here instead of quietly leaving loop at its
        // default. "kind" is accepted but not read.
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "kind" && it.key() != "length" && it.key() != "loop" && it.key() != "tracks")
                Fail(it.key(), "unknown key");
        if (!root.contains("length")) Fail("length", "missing");
        clip->length = Number(root["length"], "length");
        // Tested after the narrowing to float, so a tiny length such as 1e-50, which becomes 0 as
        // a float, is refused too.
        if (!(clip->length > 0.0f)) Fail("length", "must be above 0");
        if (root.contains("loop")) {
            if (!root["loop"].is_boolean()) Fail("loop", "expected true or false");
            clip->loop = root["loop"].get<bool>();
        }
        if (!root.contains("tracks") || !root["tracks"].is_array())
            Fail("tracks", "expected an array of tracks");
        const Json& tracks = root["tracks"];
        for (std::size_t i = 0; i < tracks.size(); ++i)
            clip->tracks.push_back(Track(tracks[i], "tracks[" + std::to_string(i) + "]", clip->length));
        return clip;
    }

private:
    [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
        throw EngineError(m_file + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    float Number(const Json& j, const std::string& where) const {
        if (!j.is_number()) Fail(where, "expected a number");
        const double d = j.get<double>();
        // The bound lies well inside float's range of about 3.4e38, so the cast below cannot
        // overflow.
        if (!std::isfinite(d) || std::abs(d) > 1e30) Fail(where, "number out of range");
        return static_cast<float>(d);
    }

    ClipTrack Track(const Json& j, const std::string& where, float length) const {
        if (!j.is_object()) Fail(where, "expected an object");
        ClipTrack track;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const std::string here = where + "." + key;
            if (key == "path") {
                if (!it->is_string()) Fail(here, "expected a string");
                track.path = it->get<std::string>();
            } else if (key == "position") {
                track.position = Keys(*it, here, length);
            } else if (key == "rotation") {
                track.rotation = Keys(*it, here, length);
            } else if (key == "scale") {
                track.scale = Keys(*it, here, length);
            } else {
                Fail(here, "unknown key");
            }
        }
        // Keys refuses an empty array, so a list is empty here only when its key was absent. A
        // missing path is accepted and stays "", the animated object itself.
        if (track.position.empty() && track.rotation.empty() && track.scale.empty())
            Fail(where, "needs position, rotation or scale keys");
        return track;
    }

    std::vector<Keyframe> Keys(const Json& j, const std::string& where, float length) const {
        if (!j.is_array() || j.empty()) Fail(where, "expected a non-empty array of keys");
        std::vector<Keyframe> keys;
        keys.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string here = where + "[" + std::to_string(i) + "]";
            const Json& k = j[i];
            // With both names present, a size of exactly 2 rules out any extra key.
            if (!k.is_object() || !k.contains("time") || !k.contains("value") || k.size() != 2)
                Fail(here, "expected {\"time\": seconds, \"value\": [x, y, z]}");
            Keyframe key;
            key.time = Number(k["time"], here + ".time");
            if (key.time < 0.0f || key.time > length) Fail(here + ".time", "outside the clip's length");
            // Equal times pass, which allows a jump: with two inner keys at 0.4, times just below
            // move towards the first, and 0.4 itself takes the second because KeyAfter looks past
            // both.
            if (!keys.empty() && key.time < keys.back().time)
                Fail(here + ".time", "keys must be in time order");
            const Json& v = k["value"];
            if (!v.is_array() || v.size() != 3) Fail(here + ".value", "expected three numbers");
            key.value = Vec3(Number(v[0], here + ".value"), Number(v[1], here + ".value"),
                             Number(v[2], here + ".value"));
            keys.push_back(key);
        }
        return keys;
    }

    // Held by reference, so the string must outlive the parser; ParseAnimationClip uses the parser
    // within a single expression.
    const std::string& m_file;
};

} // namespace

float AnimationClip::ClipTime(double playTime) const {
    if (!(length > 0.0f) || std::isnan(playTime)) return 0.0f;
    const double len = length;
    // Comes before the finite test because clamping can answer infinities: plus infinity holds at
    // the length, minus infinity at 0. A loop has no such answer and reads as 0.
    if (!loop) return static_cast<float>(std::clamp(playTime, 0.0, len));
    if (!std::isfinite(playTime)) return 0.0f;
    double wrapped = std::fmod(playTime, len);
    // fmod keeps the sign of the play time: with a length of 0.5, -0.2 stays -0.2 and becomes 0.3
    // here.
    if (wrapped < 0.0) wrapped += len;
    // fmod of a value just under a multiple of the length can round up to it.
    return wrapped >= len ? 0.0f : static_cast<float>(wrapped);
}

float AnimationClip::ClipTime(double playTime, double& cycles) const {
    // Props started together ask for the same play time one after another.
    KeptTime& kept = m_keptTime;
    // Compared as bits, so a repeated NaN matches itself, which == would not allow.
    const auto playTimeBits = std::bit_cast<std::uint64_t>(playTime);
    const auto lengthBits = std::bit_cast<std::uint32_t>(length);
    // Length and loop are public and may change between calls, so they are part of the match. A
    // hit leaves the caller's cycles as it was, which does no harm since WrapPlayTime tests that
    // count before using it.
    if (kept.valid && kept.playTimeBits == playTimeBits && kept.lengthBits == lengthBits && kept.loop == loop)
        return kept.clipTime;
    kept = KeptTime{playTimeBits, lengthBits, loop, true, WrapPlayTime(playTime, cycles)};
    return kept.clipTime;
}

// Tries the caller's loop count first and divides only when that fails. With a length of 0.5, a
// play time of 1.2 and cycles 1, the remainder 0.7 lies outside the loop; floor(2.4) = 2 then
// gives 0.2, and cycles becomes 2. The counts on either side of the guess are tried because the
// rounded division can land one off.
float AnimationClip::WrapPlayTime(double playTime, double& cycles) const {
    // The negated comparisons below are also true for NaN, so it goes to ClipTime, and cycles is
    // left alone.
    const double len = length;
    // Play times of 2^52 loops and more have no whole loop count to keep.
    if (!loop || !(length > 0.0f) || !(playTime >= 0.0) || !(playTime < len * 0x1p52))
        return ClipTime(playTime);
    // playTime - cycles * len, with one rounding: when it lies in [0, len)
    // the exact difference is fmod's value, which a double always holds, so
    // fma returns it exactly; with a wrong loop count it lies outside.
    const auto inLoop = [&](double loops, double& wrapped) {
        wrapped = std::fma(-loops, len, playTime);
        return wrapped >= 0.0 && wrapped < len;
    };
    double wrapped = 0.0;
    if (!inLoop(cycles, wrapped)) {
        const double guess = std::floor(playTime / len);
        if (inLoop(guess, wrapped))
            cycles = guess;
        else if (inLoop(guess - 1.0, wrapped))
            cycles = guess - 1.0;
        else if (inLoop(guess + 1.0, wrapped))
            cycles = guess + 1.0;
        else
            return ClipTime(playTime);
    }
    return static_cast<float>(wrapped);
}

namespace {
// The value at `time` between two keys that bracket it.
Vec3 BetweenKeys(const Keyframe& a, const Keyframe& b, float time) {
    const float span = b.time - a.time;
    // Keys at 0 and 0.4 sampled at 0.1 give f = 0.25. With no span there is nothing to divide by,
    // and the later key's value is taken.
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

// The index of the first key after `time` (front < time < back).
std::size_t KeyAfter(const std::vector<Keyframe>& keys, float time) {
    // The comparison is strict, so keys exactly at the time are passed over. Both Sample functions
    // deal with the two ends first, which puts the result between 1 and size - 1 and makes the key
    // before it valid as well.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<std::size_t>(after - keys.begin());
}
} // namespace

Vec3 AnimationClip::Sample(const std::vector<Keyframe>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it starts the span.
    const std::size_t after = KeyAfter(keys, time);
    return BetweenKeys(keys[after - 1], keys[after], time);
}

Vec3 AnimationClip::Sample(const std::vector<Keyframe>& keys, float time, std::uint32_t& hint) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Only one index has the key before at or under `time` and itself
    // above: the one the search finds.
    std::size_t after = hint;
    // The range tests must stay first, as they guard the two key lookups. A hint of 0, as at the
    // start, or one past the end fails them and leads to the search, so a stale hint costs time
    // but not correctness.
    if (!(after > 0 && after < keys.size() && keys[after - 1].time <= time && time < keys[after].time)) {
        after = KeyAfter(keys, time);
        hint = static_cast<std::uint32_t>(after);
    }
    return BetweenKeys(keys[after - 1], keys[after], time);
}

const AnimationClip::TrackPose& AnimationClip::PoseOf(std::size_t index, float time,
                                                      std::uint32_t (&hints)[3]) const {
    // Sized on first use; a changed track count drops all kept poses. The returned reference
    // points into this vector, so it does not survive such a resize.
    if (m_kept.size() != tracks.size()) m_kept.assign(tracks.size(), KeptPose{});
    KeptPose& kept = m_kept[index];
    // By the bits: 0 and -0 may sample alike, but this keeps no doubt.
    const auto timeBits = std::bit_cast<std::uint32_t>(time);
    if (kept.valid && kept.timeBits == timeBits) return kept.pose;
    const ClipTrack& track = tracks[index];
    // A channel without keys must be skipped, since Sample reads the front key. It keeps the
    // TrackPose default, which callers should not write to the object; Animator::ApplyPose tests
    // the key lists again for this reason.
    if (!track.position.empty()) kept.pose.position = Sample(track.position, time, hints[0]);
    if (!track.rotation.empty()) kept.pose.rotation = EulerToQuat(Sample(track.rotation, time, hints[1]));
    if (!track.scale.empty()) kept.pose.scale = Sample(track.scale, time, hints[2]);
    kept.timeBits = timeBits;
    kept.valid = true;
    return kept.pose;
}

std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& file, const nlohmann::json& root) {
    return ClipParser(file).Parse(root);
}

} // namespace eng
