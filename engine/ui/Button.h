#pragma once
// A UI button: a click is a press of the primary pointer that starts and
// ends inside its rectangle (it may leave and come back in between). Only
// the topmost button under the pointer takes the press. Clicks are
// published on OnClick.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"

namespace eng {

class Button : public Component {
public:
    bool interactable = true;

    [[nodiscard]] const rx::Observable<rx::Unit>& OnClick() const { return m_clicked.AsObservable(); }
    // Publishes a click as if the pointer had made one.
    void Click() { m_clicked.OnNext(rx::Unit{}); }
    [[nodiscard]] bool IsPressed() const { return m_pressed; }

    static void DeclareFields(FieldList<Button>& f) { f.Add("interactable", &Button::interactable); }

private:
    friend class UiSystem;
    rx::Subject<rx::Unit> m_clicked;
    bool m_pressed = false;
};

} // namespace eng
