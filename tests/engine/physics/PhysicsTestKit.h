#pragma once
// Small helpers shared by the physics tests: boxes made in one call, a
// component that records the trigger contacts its object receives, and
// frame stepping.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <string>
#include <vector>

namespace physics_test {

enum class Body { None, Kinematic, Dynamic };

struct BoxSpec {
    std::string name = "Box";
    eng::Vec3 position{0.0f};
    eng::Vec3 size{1.0f};
    bool trigger = false;
    Body body = Body::None;
    std::string tag = "Untagged";
};

inline eng::SceneObject* MakeBox(const BoxSpec& spec, eng::Transform* parent = nullptr) {
    eng::SceneObject* object = eng::SceneObject::Create(spec.name, parent);
    object->SetTag(spec.tag);
    object->GetTransform().SetPosition(spec.position);
    auto* collider = object->AddComponent<eng::BoxCollider>();
    collider->size = spec.size;
    collider->isTrigger = spec.trigger;
    if (spec.body != Body::None)
        object->AddComponent<eng::RigidBody>()->isKinematic = spec.body == Body::Kinematic;
    return object;
}

// Writes "<receiver>:<other>" for each OnTriggerBegin its object receives.
struct ContactLog : eng::Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerBegin(eng::Collider& other) override {
        if (log) log->push_back(Object().Name() + ":" + other.Object().Name());
    }
};

inline ContactLog* AttachLog(eng::SceneObject* object, std::vector<std::string>& log) {
    auto* component = object->AddComponent<ContactLog>();
    component->log = &log;
    return component;
}

inline void RunFrames(eng::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i)
        engine.RunFrame(1.0 / 60.0);
}

} // namespace physics_test
