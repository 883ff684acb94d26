#pragma once
// Game::BoundingBox: an authoring aid that outlines its object's renderer
// bounds as a wire box. It has no effect on the game; WireBox() gives the
// box an outline drawer would show.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"

#include <optional>

namespace eng {
class MeshRenderer;
} // namespace eng

namespace Game {

class BoundingBox : public eng::Component {
public:
    // The world bounds of the object's renderer (looked up on first use),
    // or nothing when the object has none.
    [[nodiscard]] std::optional<eng::Bounds> WireBox();

    static void DeclareFields(eng::FieldList<BoundingBox>&) {}

private:
    eng::Ref<eng::MeshRenderer> meshRenderer;
    bool lookedUp = false;
};

} // namespace Game
