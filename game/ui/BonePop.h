#pragma once
// The pop where a bone is eaten: at a point of the screen a ring bursts
// open and a "+1" jumps in and floats up as it fades. Each pop is an
// instance of `popTemplate` (a ring image named "Ring" and a text, under a
// root with a canvas group) made under this object, which covers the
// screen; it goes off when it has faded and is used again by a later pop.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

#include <vector>

namespace eng {
class SceneObject;
}

namespace Game {

class BonePop : public eng::Component {
public:
    eng::TemplateRef popTemplate;
    // How far the "+1" floats up (canvas units) over the pop's seconds.
    float rise = 170.0f;
    float duration = 0.75f;

    // A pop at `screenPixel` (pixels from the bottom-left corner).
    void Pop(glm::vec2 screenPixel);
    [[nodiscard]] int LiveCount() const { return static_cast<int>(m_pops.size()); }

    void Update() override;

    static void DeclareFields(eng::FieldList<BonePop>& f);

    // The phases of a pop, in seconds: the jump in and the ring's burst.
    static constexpr float JumpInSeconds = 0.18f;
    static constexpr float RingSeconds = 0.35f;

private:
    struct Live {
        eng::Ref<eng::SceneObject> root;
        glm::vec2 start{0.0f};
        float age = 0.0f;
    };
    void Animate(Live& pop) const;
    // A faded pop kept for reuse, or null.
    eng::SceneObject* TakeSpare();

    std::vector<Live> m_pops;
    std::vector<eng::Ref<eng::SceneObject>> m_spare;
};

} // namespace Game
