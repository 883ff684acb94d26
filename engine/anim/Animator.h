#pragma once
// Plays animation clips on an object and its descendants, one state at a
// time on the single layer 0. A state is a name, a clip and a speed factor.
//
// Play(state, 0, normalisedTime) starts the state at that fraction of its
// clip (0 the start, 1 the end; a looping clip wraps) and shows that pose at
// once. Every Update advances the state by the frame's game time times
// `speed` times the state's speed, and writes the pose: the local position,
// rotation and scale keyed for each track's object. Values a clip does not
// key are left alone. Disabled, the animator does not advance or write, so
// the pose freezes; Play while disabled only selects the state. Out of the
// camera's reach it sleeps (its time runs on), and poses again on return.
//
// It updates early (update order -100) so that the components reading the
// animated bones in their Update see this frame's pose. At creation it plays
// `defaultState` when it has one and no state was played yet.

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;

    static void DeclareFields(FieldList<AnimatorState>& f) {
        f.Add("name", &AnimatorState::name);
        f.Add("clip", &AnimatorState::clip);
        f.Add("speed", &AnimatorState::speed);
    }
};

class Animator : public Component {
public:
    static constexpr int kUpdateOrder = -100;
    // An animator farther than this beyond the camera's far plane (see
    // Engine::MayBeSeen) writes no pose: it sleeps there (Engine::Sleep) and
    // on waking adds the time of the frames it slept through, step by step
    // as its Update would have. A change of `speed` made while it sleeps
    // counts for those frames too.
    static constexpr float kViewMargin = 20.0f;

    std::vector<AnimatorState> states;
    std::string defaultState;
    float speed = 1;

    Animator() { SetUpdateOrder(kUpdateOrder); }

    void OnCreate() override;
    void Update() override;
    void OnWake(std::uint64_t lastUpdateFrame) override;

    // Starts `state` on `layer` (only 0 exists) at `normalizedTime`. An
    // unknown state, a state without a clip or another layer is logged as a
    // warning and changes nothing; the result says whether it played.
    bool Play(const std::string& state, int layer = 0, float normalizedTime = 0);

    // The playing state's name ("" before the first Play).
    [[nodiscard]] const std::string& CurrentState() const;
    [[nodiscard]] bool HasState() const { return m_clip != nullptr; }
    // Seconds played in the current state and that over the clip's length
    // (counting loops: 2.5 is halfway through the third loop).
    [[nodiscard]] double StateTime() const;
    [[nodiscard]] double NormalizedTime() const;

    // Writes the pose of the current state at its current time.
    void ApplyPose();

    static void DeclareFields(FieldList<Animator>& f);

private:
    struct Binding {
        Ref<SceneObject> object;
        std::size_t track = 0;
        // Where the last position, rotation and scale samples were found.
        std::uint32_t keyHints[3] = {0, 0, 0};
    };

    void Bind();
    // The state time with the frames after `lastUpdateFrame` added.
    [[nodiscard]] double TimeAfterSleep(std::uint64_t lastUpdateFrame) const;

    std::string m_state;
    std::shared_ptr<AnimationClip> m_clip;
    float m_stateSpeed = 1;
    double m_time = 0;
    // Whole loops of the clip in m_time as of the last pose (a hint).
    double m_loops = 0;
    std::vector<Binding> m_bindings;
};

} // namespace eng
