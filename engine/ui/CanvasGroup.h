#pragma once
// Fades a whole branch of the UI: its alpha multiplies the alpha of every
// element below it, nested groups multiply again.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace eng {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    // False: buttons below it ignore the pointer.
    bool interactable = true;

    static void DeclareFields(FieldList<CanvasGroup>& f) {
        f.Add("alpha", &CanvasGroup::alpha);
        f.Add("interactable", &CanvasGroup::interactable);
    }
};

} // namespace eng
