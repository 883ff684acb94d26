/*
 * Fills the type registry by calling the modules' registration functions one after another, the
 * engine's before the game's, and adds the composition root itself at the end.
 */
#include "game/startup/GameTypes.h"

#include "ads/AdsTypes.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/spline/SplineTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/flow/GameFlowTypes.h"
#include "game/level/GameLevelArtTypes.h"
#include "game/level/GameLevelTypes.h"
#include "game/player/GamePlayerTypes.h"
#include "game/startup/CompositionRoot.h"
#include "game/ui/GameUiTypes.h"
#include "overlay/OverlayTypes.h"
#include "sound/SoundTypes.h"

namespace Game {

void RegisterGameTypes() {
    eng::RegisterCoreTypes();
    eng::RegisterRenderTypes();
    eng::RegisterUiTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterAudioTypes();
    eng::RegisterTweenTypes();
    eng::RegisterSplineTypes();
    eng::RegisterAnimTypes();
    RegisterGameFlowTypes();
    RegisterGameLevelTypes();
    RegisterGameLevelArtTypes();
    RegisterGamePlayerTypes();
    RegisterGameUiTypes();
    Lumo::RegisterOverlayTypes();
    Velto::RegisterSoundTypes();
    Velto::RegisterAdsTypes();
    // The string, not the C++ class name, is what the registry is given, so renaming or moving the
    // class must leave it matching the name used in data files. A new component kind likewise
    // needs its registration reached from this function.
    eng::TypeRegistry::RegisterComponent<CompositionRoot>("Game::CompositionRoot");
}

} // namespace Game
