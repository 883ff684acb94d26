/*
 * Builds the neighbouring Cursor's overlay on the first frame and then switches its canvas on and
 * off with a key. m_built guards everything after that: while it is false, neither the key nor
 * SetShown has an effect.
 */
#include "overlay/CursorToggle.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "overlay/Cursor.h"

namespace Lumo {

void CursorToggle::DeclareFields(eng::FieldList<CursorToggle>& f) {
    f.Add("toggleKey", &CursorToggle::toggleKey);
    f.Add("startShown", &CursorToggle::startShown);
    f.Add("developmentOnly", &CursorToggle::developmentOnly);
}

bool CursorToggle::IsDevelopmentBuild() {
    return eng::Application::Identifier().find("dev") != std::string::npos || eng::Application::IsEditor();
}

void CursorToggle::OnFirstFrame() {
    if (developmentOnly && !IsDevelopmentBuild()) return;
    Cursor* cursor = Object().GetComponent<Cursor>();
    if (cursor == nullptr) {
        eng::Log::Warning("CursorToggle on '" + Object().Path() + "' has no Lumo::Cursor beside it");
        return;
    }
    cursor->Init();
    // Must come before SetShown, which returns at once while this is false.
    m_built = true;
    // Called for false as well, so that the new canvas is switched off when the overlay should
    // start hidden.
    SetShown(startShown);
}

void CursorToggle::Update() {
    if (m_built && eng::Input::GetKeyDown(toggleKey)) SetShown(!m_shown);
}

void CursorToggle::SetShown(bool shown) {
    if (!m_built) return;
    m_shown = shown;
    // The overlay's canvas draws it; the cursor keeps following the pointer
    // while hidden, so it shows up in the right place.
    if (auto* canvas = Object().GetComponent<eng::Canvas>()) canvas->SetEnabled(shown);
}

} // namespace Lumo
