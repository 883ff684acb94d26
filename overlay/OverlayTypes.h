#pragma once

namespace Lumo {

// Registers the cursor overlay's types: the components Lumo::Cursor and
// Lumo::CursorToggle and the data asset Lumo::SettingData ("CursorSetting").
void RegisterOverlayTypes();

} // namespace Lumo
