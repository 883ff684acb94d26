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
    m_state = state;
    m_clip = found->clip;
    m_stateSpeed = found->speed;
    const double fraction = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
    m_time = fraction * m_clip->length;
    Bind();
    if (IsActiveAndEnabled()) ApplyPose();
    return true;
}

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
        m_bindings.push_back(Binding{Ref<SceneObject>(&target->Object()), i});
    }
}

void Animator::Update() {
    if (!m_clip) return;
    const double advance = static_cast<double>(Time::DeltaTime()) * speed * m_stateSpeed;
    if (std::isfinite(advance)) m_time += advance;
    // Beyond what the camera sees the pose waits (the time runs on): on a
    // long level most bystanders are far down the road.
    if (!Engine::Get().MayBeSeen(GetTransform().Position(), kViewMargin)) return;
    ApplyPose();
}

void Animator::ApplyPose() {
    if (!m_clip) return;
    const float time = m_clip->ClipTime(m_time);
    for (const Binding& b : m_bindings) {
        SceneObject* object = b.object.Get();
        if (!object) continue;
        const ClipTrack& track = m_clip->tracks[b.track];
        Transform& t = object->GetTransform();
        if (!track.position.empty()) t.SetLocalPosition(AnimationClip::Sample(track.position, time));
        if (!track.rotation.empty()) t.SetLocalEulerAngles(AnimationClip::Sample(track.rotation, time));
        if (!track.scale.empty()) t.SetLocalScale(AnimationClip::Sample(track.scale, time));
    }
}

const std::string& Animator::CurrentState() const {
    return m_state;
}

double Animator::NormalizedTime() const {
    if (!m_clip || !(m_clip->length > 0.0f)) return 0.0;
    return m_time / m_clip->length;
}

} // namespace eng
