/*
 * Detaches the prepared body parts from the character, activates them and hands their rigid bodies
 * to ThrowOff.
 */
#include "game/player/BodyCrashEffect.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ThrowOff.h"

namespace Game {

void BodyCrashEffect::DeclareFields(eng::FieldList<BodyCrashEffect>& f) {
    f.Add("parts", &BodyCrashEffect::parts);
}

void BodyCrashEffect::Explode(eng::Transform* root) {
    for (const eng::Ref<eng::SceneObject>& partRef : parts) {
        eng::SceneObject* part = partRef.Get();
        if (!part) continue;
        // Reparenting comes before activation, so a part is already out of the character's
        // hierarchy when it becomes active and gets thrown.
        part->GetTransform().SetParent(root, true);
        part->SetActive(true);
        if (auto* body = part->GetComponent<eng::RigidBody>())
            eng::ThrowOff(*body);
        else
            eng::Log::Error("BodyCrashEffect: the body part '" + part->Name() + "' has no rigid body");
    }
}

} // namespace Game
