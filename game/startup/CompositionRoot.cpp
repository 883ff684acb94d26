/*
 * Wires the level flow and the screens together in both directions: the manager's load, end and
 * failure reach the UI, and the UI's two animation ends go back to the manager.
 */
#include "game/startup/CompositionRoot.h"

#include "engine/core/EngineError.h"
#include "game/common/ServiceLocator.h"
#include "game/flow/GameManager.h"
#include "game/ui/GameUI.h"
#include "input/ITouchInputStreamService.h"

namespace Game {

void CompositionRoot::OnCreate() {
    GameUI* ui = gameUI.Get();
    GameManager* manager = gameManager.Get();
    if (!ui || !manager) throw eng::EngineError("the composition root needs its gameUI and gameManager");
    ui->InitializeStream(manager->LoadLevelStream(), manager->LevelEndStream(), manager->LevelFailedStream());
    manager->InitializeStream(ui->LevelCompleteAnimationEndStream(), ui->LevelFailedAnimationEndStream());

    // The screens' extras follow each level's player and the pointer.
    GameUI::PlayStreams play;
    // The player is asked for when a load is published, not while wiring, so the stream carries
    // the player that is current at that moment.
    play.playerLoadStream =
        manager->LoadLevelStream().Select([manager](const LevelLoad&) { return manager->CurrentPlayer(); });
    // Without a registered input service both touch streams keep their default value.
    if (auto input = ServiceLocator::Resolve<Zu::Reactive::Input::ITouchInputStreamService>()) {
        play.touchStartStream = input->TouchStartStream();
        play.touchPositionStream = input->TouchPositionStream();
    }
    ui->InitializePlayStreams(play);
}

void CompositionRoot::DeclareFields(eng::FieldList<CompositionRoot>& f) {
    f.Add("gameUI", &CompositionRoot::gameUI);
    f.Add("gameManager", &CompositionRoot::gameManager);
}

} // namespace Game
