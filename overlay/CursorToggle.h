#pragma once
// Offers the cursor overlay in development builds: on its first frame it
// builds the overlay of the Lumo::Cursor on the same object once (Cursor's
// Init), and a key shows or hides it from then on. It starts hidden, so
// that runs and screenshots show the finger only when asked to. Release
// builds never build the overlay.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/input/Key.h"

namespace Lumo {

class Cursor;

class CursorToggle : public eng::Component {
public:
    // The key that shows or hides the overlay.
    eng::Key toggleKey = eng::Key::F2;
    // Whether the overlay is shown right after it is built.
    bool startShown = false;
    // Build the overlay in development builds only.
    bool developmentOnly = true;

    void OnFirstFrame() override;
    void Update() override;

    // Shows or hides the overlay (nothing happens before it is built).
    void SetShown(bool shown);
    [[nodiscard]] bool IsShown() const { return m_shown; }
    [[nodiscard]] bool IsBuilt() const { return m_built; }

    // A development build: the application identifier contains "dev"
    // (case-sensitive, anywhere), or the game runs in an editor.
    [[nodiscard]] static bool IsDevelopmentBuild();

    static void DeclareFields(eng::FieldList<CursorToggle>& f);

private:
    bool m_built = false;
    bool m_shown = false;
};

} // namespace Lumo
