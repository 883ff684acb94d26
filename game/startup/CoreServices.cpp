#include "game/startup/CoreServices.h"

#include "ads/GameAdManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/common/IAdSdkService.h"
#include "game/common/IAdService.h"
#include "game/common/ISoundService.h"
#include "game/common/ServiceLocator.h"
#include "input/ITouchInputStreamService.h"
#include "input/TouchInputStreamFactory.h"
#include "sound/SoundManager.h"
#include "sound/SoundService.h"

namespace Game {
namespace {

// A new object that survives scene loads, with a component of kind T; the
// component's creation handler has run when this returns.
template <class T> T* CreateServiceObject(const char* name) {
    eng::SceneObject* object = eng::SceneObject::Create(name);
    object->MarkPersistent();
    return object->AddComponent<T>();
}

// An instance of the template at `templatePath` at the top of the scene,
// surviving scene loads; its T component.
template <class T> T* CreateServiceObjectFromTemplate(const char* templatePath) {
    eng::SceneObject* instance = eng::Instantiate(std::string(templatePath));
    instance->MarkPersistent();
    T* component = instance->GetComponent<T>();
    if (!component) throw eng::EngineError(std::string("\"") + templatePath + "\" has no sound manager");
    return component;
}

template <class T> std::shared_ptr<T> SharedOf(T* component) {
    return std::static_pointer_cast<T>(component->SharedFromThisBase());
}

} // namespace

void CoreServices::Initialize() {
    eng::Application::SetTargetFrameRate(60);
    InitializeServices();
}

void CoreServices::InitializeServices() {
    using Zu::Reactive::Input::ITouchInputStreamService;
    using Zu::Reactive::Input::TouchInputStreamFactory;

    eng::SceneObject* inputObject = eng::SceneObject::Create("Input Service");
    inputObject->MarkPersistent();
    ServiceLocator::Register<ITouchInputStreamService>(TouchInputStreamFactory::Create(*inputObject));

    auto* adManager = CreateServiceObject<Velto::ZuAd::GameAdManager>("Ad Service");
    adManager->Initialize(true);
    auto shared = SharedOf(adManager);
    ServiceLocator::Register<IAdService>(shared);
    ServiceLocator::Register<IAdSdkService>(shared);

    // Without the sound manager the game goes on silent: the sound facade
    // reports the missing service once and skips sounds.
    try {
        auto* soundManager = CreateServiceObjectFromTemplate<Velto::SoundManager>("Prefabs/SoundManager");
        ServiceLocator::Register<ISoundService>(std::make_shared<SoundService>(soundManager));
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("sound service not started: ") + e.what());
    }
}

} // namespace Game
