#include "game/level/Person.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/LiveComponent.h"

#include <algorithm>

namespace Game {

void Person::DeclareFields(eng::FieldList<Person>& f) {
    f.Add("gameParameter", &Person::gameParameter);
    f.Add("animated", &Person::animated);
    f.Add("ragdoll", &Person::ragdoll);
    f.Add("animationName", &Person::animationName);
    f.Add("hitFx", &Person::hitFx);
}

void Person::OnCreate() {
    if (eng::SceneObject* body = ragdoll.Get()) {
        // Only bodies active now: an inactive ragdoll yields none.
        for (eng::RigidBody* rigidBody : body->GetComponentsInChildren<eng::RigidBody>(false))
            rigidBodies.emplace_back(rigidBody);
        body->SetActive(false);
    } else {
        eng::Log::Error("Person '" + Object().Path() + "' has no ragdoll; a hit will only hide the body");
    }
    PlayAnimation(animationName);
}

void Person::PlayAnimation(const std::string& animName) {
    if (animName.empty()) return;
    animationName = animName;
    eng::Animator* animator = animated.Get();
    if (!animator)
        throw eng::EngineError("the bystander has no animated body to play \"" + animName + "\" on");
    animator->Play(animName, 0, eng::Random::Value());
}

void Person::Hit() {
    isHit = true;
    StartRoutine(HitCo());
}

void Person::CopyTransformData(const eng::Transform& source, eng::Transform& destination) {
    const int pairs = std::min(source.ChildCount(), destination.ChildCount());
    for (int i = 0; i < pairs; ++i) {
        const eng::Transform& from = source.GetChild(i);
        eng::Transform& to = destination.GetChild(i);
        to.SetPosition(from.Position());
        to.SetRotation(from.Rotation());
        CopyTransformData(from, to);
    }
}

eng::Routine Person::HitCo() {
    if (eng::ParticleSystem* fx = LiveComponent(hitFx)) {
        fx->Object().SetActive(true);
        fx->Play();
    }
    // No further contact with this bystander.
    if (auto* ownCollider = Object().GetComponent<eng::Collider>()) ownCollider->SetEnabled(false);
    eng::Animator* animator = animated.Get();
    eng::SceneObject* body = ragdoll.Get();
    if (animator) animator->Object().SetActive(false);
    if (body) {
        body->SetActive(true);
        // The ragdoll starts in the pose the animation showed.
        if (animator) CopyTransformData(animator->GetTransform(), body->GetTransform());
    }
    co_await eng::WaitEndOfFrame();

    const eng::Vec3 centre = GetTransform().Position();
    for (const eng::Ref<eng::RigidBody>& rigidBody : rigidBodies)
        if (eng::RigidBody* b = rigidBody.Get())
            b->AddExplosionForce(HitForce, centre, HitRadius, HitUpwardsModifier, eng::ForceMode::Impulse);
    co_await eng::WaitSeconds(RemoveDelay);

    // The level may be going at the same moment; a second destroy does nothing.
    eng::Engine::Destroy(&Object());
}

} // namespace Game
