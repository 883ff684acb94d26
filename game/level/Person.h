#pragma once
// Game::Person: a bystander standing on the road. It idles in an animation
// started at a random phase, so that neighbours do not move in step. When
// the player runs into it (Hit) it is knocked over: the animated body gives
// way to a ragdoll of rigid bodies that starts in the animated pose, the
// hit effect plays, and one frame later the ragdoll is blown apart by an
// explosion impulse centred on the bystander's feet. Three seconds after
// that the bystander removes itself.
//
// The template: this component and a trigger collider tagged "Person" on
// the root; `animated` is the animator of the animated body; `ragdoll` is a
// hierarchy mirroring the animated body child by child, with a rigid body
// (and a box collider) on each bone; `hitFx` is the hit particle effect.
// The ragdoll is either a child of the template (`ragdoll`, switched off at
// creation) or a template of its own (`ragdollTemplate`) that is built under
// the root on the first hit: most bystanders are never hit, and building
// and destroying their ragdolls was half the cost of a level change. The hit
// effect likewise: a child (`hitFx`) or a template (`hitFxTemplate`) built
// under the root on the first hit, whose particles are those it would have
// had if built with the bystander (it takes its emitter's seed then).

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/common/GameParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class ParticleSystem;
class RigidBody;
class Transform;
} // namespace eng

namespace Game {

class Person : public eng::Component {
public:
    // Explosion that blows the ragdoll apart: an impulse of this strength
    // centred on the bystander's root, with this radius and no lift.
    static constexpr float HitForce = 35.0f;
    static constexpr float HitRadius = 5.0f;
    static constexpr float HitUpwardsModifier = 0.0f;
    // Seconds from the impulse to the bystander's removal.
    static constexpr double RemoveDelay = 3.0;

    std::shared_ptr<GameParameter> gameParameter;
    eng::Ref<eng::Animator> animated;
    eng::Ref<eng::SceneObject> ragdoll;
    eng::TemplateRef ragdollTemplate;
    std::string animationName;
    eng::Ref<eng::ParticleSystem> hitFx;
    eng::TemplateRef hitFxTemplate;

    // Collects the ragdoll's active rigid bodies and switches the ragdoll
    // off (a ragdoll child; one from `ragdollTemplate` waits for the hit),
    // and starts the idle animation.
    void OnCreate() override;

    // Plays `animName` on layer 0 from a random normalised time and keeps
    // the name; an empty name changes nothing.
    void PlayAnimation(const std::string& animName);

    // Knocks the bystander over (see the class comment).
    void Hit();

    // Copies the pose of `source`'s subtree onto `destination`'s: child i
    // of one to child i of the other (world position and rotation), then
    // their children in turn. Children without a partner are left alone,
    // the two roots are not changed and scales are not copied.
    static void CopyTransformData(const eng::Transform& source, eng::Transform& destination);

    // The ragdoll's bodies, for inspection: collected at creation for a
    // ragdoll child, when it is built for one from `ragdollTemplate`.
    [[nodiscard]] const std::vector<eng::Ref<eng::RigidBody>>& RigidBodies() const { return rigidBodies; }
    [[nodiscard]] bool IsHit() const { return isHit; }

    static void DeclareFields(eng::FieldList<Person>& f);

private:
    eng::Routine HitCo();
    // Builds the ragdoll from `ragdollTemplate` under the root; false when
    // there is none.
    bool BuildRagdoll();
    void CollectRigidBodies(const eng::SceneObject& body);
    // Builds the hit effect from `hitFxTemplate` under the root; false when
    // there is none or it has no particle system.
    bool BuildHitFx();

    std::vector<eng::Ref<eng::RigidBody>> rigidBodies;
    bool isHit = false;
    // The seed the hit effect's emitter takes when built from its template.
    std::uint32_t hitFxSeed = 0;
};

} // namespace Game
