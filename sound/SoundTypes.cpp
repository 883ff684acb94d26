/*
 * Ties the registered type name to the SoundManager component class.
 */
#include "sound/SoundTypes.h"

#include "engine/core/TypeRegistry.h"
#include "sound/SoundManager.h"

namespace Velto {

void RegisterSoundTypes() {
    eng::TypeRegistry::RegisterComponent<SoundManager>("Velto::SoundManager");
}

} // namespace Velto
