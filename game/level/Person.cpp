/*
 * Runs a bystander from its idle animation to its removal after a hit. OnCreate prepares what
 * exists at creation and starts the animation; Hit starts the HitCo routine, which swaps the
 * animated body for the ragdoll, waits for the end of the frame, applies the impulse and destroys
 * the object after a delay. Ragdoll and effect come either from a child or from a template built
 * inside HitCo, and rigidBodies is filled on both ragdoll paths, so the impulse code treats them
 * alike.
 */
#include "game/level/Person.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/LiveComponent.h"

#include <algorithm>

namespace Game {

void Person::DeclareFields(eng::FieldList<Person>& f) {
    f.Add("gameParameter", &Person::gameParameter);
    f.Add("animated", &Person::animated);
    f.Add("ragdoll", &Person::ragdoll);
    f.Add("ragdollTemplate", &Person::ragdollTemplate);
    f.Add("animationName", &Person::animationName);
    f.Add("hitFx", &Person::hitFx);
    f.Add("hitFxTemplate", &Person::hitFxTemplate);
}

void Person::OnCreate() {
    if (eng::SceneObject* body = ragdoll.Get()) {
        // The bodies are collected before the switch-off, because afterwards the search would find
        // none.
        CollectRigidBodies(*body);
        body->SetActive(false);
    } else if (ragdollTemplate.Empty()) {
        eng::Log::Error("Person '" + Object().Path() + "' has no ragdoll; a hit will only hide the body");
    }
    // The seed is taken now, though BuildHitFx uses it only at the hit, so the moment of the hit
    // does not change which seed the effect gets.
    if (!LiveComponent(hitFx) && !hitFxTemplate.Empty()) hitFxSeed = eng::ParticleEmitter::TakeSeed();
    PlayAnimation(animationName);
}

void Person::CollectRigidBodies(const eng::SceneObject& body) {
    // Only bodies active now: an inactive ragdoll yields none.
    for (eng::RigidBody* rigidBody : body.GetComponentsInChildren<eng::RigidBody>(false))
        rigidBodies.emplace_back(rigidBody);
}

bool Person::BuildRagdoll() {
    if (ragdollTemplate.Empty()) return false;
    eng::SceneObject* body = nullptr;
    try {
        body = eng::Instantiate(ragdollTemplate, &GetTransform());
    } catch (const eng::EngineError& error) {
        eng::Log::Error("Person '" + Object().Path() + "' could not build its ragdoll (" + error.what() +
                        "); the hit only hides the body");
        return false;
    }
    ragdoll = eng::Ref<eng::SceneObject>(body);
    CollectRigidBodies(*body);
    return true;
}

bool Person::BuildHitFx() {
    if (hitFxTemplate.Empty()) return false;
    eng::SceneObject* effect = nullptr;
    try {
        // The override lasts to the end of the try block and so covers the instantiation.
        const eng::ParticleEmitter::SeedOverride seed(hitFxSeed);
        effect = eng::Instantiate(hitFxTemplate, &GetTransform());
    } catch (const eng::EngineError& error) {
        eng::Log::Error("Person '" + Object().Path() + "' could not build its hit effect (" + error.what() +
                        ")");
        return false;
    }
    hitFx = eng::Ref<eng::ParticleSystem>(effect->GetComponent<eng::ParticleSystem>());
    if (!LiveComponent(hitFx)) {
        eng::Log::Error("Person '" + Object().Path() + "': the hit effect \"" + hitFxTemplate.Path() +
                        "\" has no particle system");
        return false;
    }
    return true;
}

void Person::PlayAnimation(const std::string& animName) {
    if (animName.empty()) return;
    // The name is stored before the animator is checked, so it is kept even when the call throws.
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
        // World poses are set from the parent down: moving a parent carries its children along, so
        // a child set first would be displaced again.
        to.SetPosition(from.Position());
        to.SetRotation(from.Rotation());
        CopyTransformData(from, to);
    }
}

eng::Routine Person::HitCo() {
    if (!LiveComponent(hitFx)) BuildHitFx();
    if (eng::ParticleSystem* fx = LiveComponent(hitFx)) {
        fx->Object().SetActive(true);
        fx->Play();
    }
    // No further contact with this bystander.
    if (auto* ownCollider = Object().GetComponent<eng::Collider>()) ownCollider->SetEnabled(false);
    // The pointer is kept because the pose is read from this body after it has been switched off.
    eng::Animator* animator = animated.Get();
    if (animator) animator->Object().SetActive(false);
    if (!ragdoll.Get()) BuildRagdoll();
    eng::SceneObject* body = ragdoll.Get();
    if (body) {
        body->SetActive(true);
        // The ragdoll starts in the pose the animation showed.
        if (animator) CopyTransformData(animator->GetTransform(), body->GetTransform());
    }
    co_await eng::WaitEndOfFrame();

    const eng::Vec3 centre = GetTransform().Position();
    // The list is empty when no ragdoll could be built; the loop then does nothing and the
    // bystander is still removed after the delay. Bodies that are gone by now are skipped.
    for (const eng::Ref<eng::RigidBody>& rigidBody : rigidBodies)
        if (eng::RigidBody* b = rigidBody.Get())
            b->AddExplosionForce(HitForce, centre, HitRadius, HitUpwardsModifier, eng::ForceMode::Impulse);
    co_await eng::WaitSeconds(RemoveDelay);

    // The level may be going at the same moment; a second destroy does nothing.
    eng::Engine::Destroy(&Object());
}

} // namespace Game
