/*
 * Ties each overlay class to a string name, two as components and SettingData as a data asset. The
 * names carry the namespace.
 */
#include "overlay/OverlayTypes.h"

#include "engine/core/TypeRegistry.h"
#include "overlay/Cursor.h"
#include "overlay/CursorToggle.h"
#include "overlay/SettingData.h"

namespace Lumo {

void RegisterOverlayTypes() {
    eng::TypeRegistry::RegisterComponent<Cursor>("Lumo::Cursor");
    eng::TypeRegistry::RegisterComponent<CursorToggle>("Lumo::CursorToggle");
    eng::TypeRegistry::RegisterDataAsset<SettingData>("Lumo::SettingData");
}

} // namespace Lumo
