#pragma once
// Game::BodyCrashEffect: the character's body parts (switched off, each
// with a dynamic rigid body), thrown away when the character crashes. They
// stay where they land until their new parent goes with the level.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace Game {

class BodyCrashEffect : public eng::Component {
public:
    std::vector<eng::Ref<eng::SceneObject>> parts;

    // For each part in order: moves it under `root` keeping its world pose
    // (null: the top of the scene), switches it on and throws it (see
    // engine/physics/ThrowOff.h). A part without a rigid body is reported
    // and only switched on.
    void Explode(eng::Transform* root);

    static void DeclareFields(eng::FieldList<BodyCrashEffect>& f);
};

} // namespace Game
