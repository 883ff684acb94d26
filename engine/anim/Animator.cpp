/*
 * Advances a play time each frame and writes the sampled pose to the transforms of the tracks'
 * objects. Play selects a state, sets m_time and has Bind resolve the track paths, so ApplyPose
 * needs no lookup by path. Update adds to m_time, then either poses or puts the animator to sleep.
 * During sleep m_time lags behind; StateTime and OnWake make up the difference through
 * TimeAfterSleep.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace eng {

void Animator::DeclareFields(FieldList<Animator>& f) {
    f.Add("states", &Animator::states);
    f.Add("defaultState", &Animator::defaultState);
    f.Add("speed", &Animator::speed);
}

void Animator::OnCreate() {
    if (!defaultState.empty() && !HasState()) Play(defaultState);
}

bool Animator::Play(const std::string& state, int layer, float normalizedTime) {
    auto warn = [this](const std::string& message) {
        Log::Warning("'" + Object().Path() + "' (Animator): " + message);
        return false;
    };
    if (layer != 0) return warn("there is no layer " + std::to_string(layer) + " (only layer 0)");
    const AnimatorState* found = nullptr;
    for (const AnimatorState& s : states) {
        if (s.name == state) {
            found = &s;
            break;
        }
    }
    if (!found) return warn("no state \"" + state + "\"");
    if (!found->clip) return warn("state \"" + state + "\" has no clip");
    // Asleep, it catches up first: the new state's time starts now.
    if (IsAsleep()) Engine::Get().Wake(*this);
    m_state = state;
    // Clip and speed are copied out of the state, so later edits to `states` do not reach the
    // playing state until the next Play.
    m_clip = found->clip;
    m_stateSpeed = found->speed;
    // Finite values are not clamped: 2.5 on a looping clip of 0.8 seconds starts at 2.0 seconds
    // and shows the pose at 0.4.
    const double fraction = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
    m_time = fraction * m_clip->length;
    Bind();
    if (IsActiveAndEnabled()) ApplyPose();
    return true;
}

// Needs m_clip to be set. An object added or renamed later is not picked up until the next Play.
// Clearing the list also drops the key hints, which belong to the previous clip's keys.
void Animator::Bind() {
    m_bindings.clear();
    for (std::size_t i = 0; i < m_clip->tracks.size(); ++i) {
        const std::string& path = m_clip->tracks[i].path;
        Transform* target = path.empty() ? &GetTransform() : GetTransform().Find(path);
        if (!target) {
            const std::string clipName =
                m_clip->path.empty() ? "state \"" + m_state + "\"" : "clip " + m_clip->path;
            Log::Warning("'" + Object().Path() + "' (Animator): " + clipName + " animates \"" + path +
                         "\", which is not there");
            continue;
        }
        // The track index is stored because tracks without a target are skipped, so positions in
        // the two lists can differ.
        m_bindings.push_back(Binding{Ref<SceneObject>(&target->Object()), i});
    }
}

void Animator::Update() {
    if (!m_clip) return;
    const double advance = static_cast<double>(Time::DeltaTime()) * speed * m_stateSpeed;
    // A NaN or infinity, once added, would stay in m_time, so such a frame adds nothing.
    if (std::isfinite(advance)) m_time += advance;
    // Beyond what the camera sees the pose waits and the animator sleeps (the
    // time runs on): on a long level most bystanders are far down the road.
    Engine& engine = Engine::Get();
    // The advance above must come before this test: TimeAfterSleep adds only frames after the last
    // update, so this one has to be in m_time already.
    if (!engine.MayBeSeen(GetTransform().Position(), kViewMargin)) {
        engine.Sleep(*this, kViewMargin);
        return;
    }
    ApplyPose();
}

double Animator::TimeAfterSleep(std::uint64_t lastUpdateFrame) const {
    double time = m_time;
    Engine::Get().ForEachDeltaAfter(lastUpdateFrame, [&](float deltaTime, std::uint64_t frames) {
        // The very sum Update makes, one frame at a time.
        const double advance = static_cast<double>(deltaTime) * speed * m_stateSpeed;
        if (!std::isfinite(advance)) return;
        // Adding step by step matters: frames * advance would round differently, and the time
        // would drift from that of an animator that stayed awake.
        for (std::uint64_t i = 0; i < frames; ++i)
            time += advance;
    });
    return time;
}

void Animator::OnWake(std::uint64_t lastUpdateFrame) {
    m_time = TimeAfterSleep(lastUpdateFrame);
}

double Animator::StateTime() const {
    // The caught-up time is returned but not stored; storing it would make OnWake count the slept
    // frames twice.
    return IsAsleep() ? TimeAfterSleep(SleepFrame()) : m_time;
}

void Animator::ApplyPose() {
    if (!m_clip) return;
    const float time = m_clip->ClipTime(m_time, m_loops);
    for (Binding& b : m_bindings) {
        SceneObject* object = b.object.Get();
        // The object may have gone since Bind; its track is then passed over.
        if (!object) continue;
        const ClipTrack& track = m_clip->tracks[b.track];
        const AnimationClip::TrackPose& pose = m_clip->PoseOf(b.track, time, b.keyHints);
        Transform& t = object->GetTransform();
        if (!track.position.empty()) t.SetLocalPosition(pose.position);
        if (!track.rotation.empty()) t.SetLocalRotation(pose.rotation);
        if (!track.scale.empty()) t.SetLocalScale(pose.scale);
    }
}

const std::string& Animator::CurrentState() const {
    return m_state;
}

double Animator::NormalizedTime() const {
    if (!m_clip || !(m_clip->length > 0.0f)) return 0.0;
    return StateTime() / m_clip->length;
}

} // namespace eng
