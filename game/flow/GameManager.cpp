/*
 * Drives a level from load to outcome and on to the next load. LoadLevel clears the old run, wires
 * a new player and level to the manager's streams, announces them and starts StartGameCo. Two
 * signals can then end the run: a completion ratio of 1 leads to EndGameCo, a death or level
 * failure goes through OnLevelFailed to FailedGameCo. Both routes test isGameStarted, and both
 * routines clear it before waiting, so that one run gets one outcome. The streams given to
 * InitializeStream close the loop by calling LoadLevel again.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/common/Constants.h"
#include "game/common/Extensions.h"
#include "game/common/IAdService.h"
#include "game/common/ServiceLocator.h"
#include "game/level/Level.h"
#include "game/level/LevelTemplates.h"
#include "game/player/LegPiecePool.h"
#include "game/player/Player.h"
#include "game/player/PlayerFollower.h"

namespace Game {
namespace {
// Delay between the completion and LevelEndStream, in seconds of game time.
constexpr double kEndDelay = Constants::LevelEndDelay;
// Delay between a failure and LevelFailedStream.
constexpr double kFailedDelay = 1.0;
} // namespace

// currentLevel and repeatCompletedLevel are left out of the list, so they are set from code.
void GameManager::DeclareFields(eng::FieldList<GameManager>& f) {
    f.Add("gameParameter", &GameManager::gameParameter);
    f.Add("currentLevelNumber", &GameManager::currentLevelNumber);
    f.Add("totalLevelCount", &GameManager::totalLevelCount);
    f.Add("gameCamera", &GameManager::gameCamera);
    f.Add("levelRoot", &GameManager::levelRoot);
    f.Add("playerFollower", &GameManager::playerFollower);
    f.Add("playerTemplate", &GameManager::playerTemplate);
}

void GameManager::InitializeStream(const eng::rx::Observable<eng::rx::Unit>& onGoToNewLevelStream,
                                   const eng::rx::Observable<eng::rx::Unit>& reloadLevelStream) {
    Own(onGoToNewLevelStream.Subscribe([this] {
        // The number moves before the load: after level 4, LoadLevel(5) runs, and if it throws,
        // the number stays 5 and a reload tries 5 again.
        if (!repeatCompletedLevel) ++currentLevelNumber;
        LoadLevel(currentLevelNumber);
    }));
    Own(reloadLevelStream.Subscribe([this] { LoadLevel(currentLevelNumber); }));
}

Player* GameManager::CurrentPlayer() const {
    return currentPlayer.Get();
}

void GameManager::OnFirstFrame() {
    StartRoutine(FirstFrameCo());
}

void GameManager::OnDestroy() {
    levelSubscriptions.Dispose();
}

eng::Routine GameManager::FirstFrameCo() {
    // A failed load ends this routine with the engine's error: the ads are not started then.
    LoadLevel(currentLevelNumber);
    std::shared_ptr<IAdService> adService = ServiceLocator::Resolve<IAdService>();
    if (!adService) {
        eng::Log::Warning("GameManager: no IAdService is registered; the ads are not started");
        co_return;
    }
    co_await adService->StartAdWhenReady();
}

void GameManager::LoadLevel(int number) {
    if (totalLevelCount < 1)
        throw eng::EngineError(eng::Format("totalLevelCount is {0}; it must be at least 1", totalLevelCount));
    eng::SceneObject* root = levelRoot.Get();
    if (!root) throw eng::EngineError("the game manager has no levelRoot");

    // The previous player and level go at the end of this frame; their
    // subscriptions go now, so that nothing of theirs reaches this manager.
    levelSubscriptions.Clear();
    currentLevel.Reset();
    currentPlayer.Reset();
    // The leg pieces outlive the level: the next player takes them.
    LegPiecePool::ReclaimUnder(root->GetTransform());
    // Must follow the reclaim, or pieces still under the root would be destroyed with the old
    // player.
    Extensions::DestroyChildren(root->GetTransform());

    // The player.
    eng::SceneObject* playerObject = eng::Instantiate(playerTemplate, &root->GetTransform());
    Player* player = playerObject->GetComponent<Player>();
    if (!player) {
        // Removed at once because no reference to it is kept; currentPlayer is still empty here.
        eng::Engine::DestroyImmediate(playerObject);
        throw eng::EngineError("the player template \"" + playerTemplate.Path() + "\" has no Game::Player");
    }
    currentPlayer.Reset(player);
    levelSubscriptions.Add(player->DeadStream().Subscribe([this] { OnLevelFailed(); }));
    // Wired before loadLevelSubject fires below, so the player hears of its own load; Select
    // passes on the Level pointer and drops the number.
    player->InitializeStream(LoadLevelStream().Select([](const LevelLoad& load) { return load.first; }),
                             GameStartStream(), LevelEndStream());
    if (PlayerFollower* follower = playerFollower.Get()) follower->SetPlayer(player);

    // The level template of this number.
    const LevelTemplateInstance chosen =
        InstantiateLevelTemplate(number, totalLevelCount, &root->GetTransform());
    const std::string& path = chosen.path;
    Level* level = chosen.level;
    currentLevel.Reset(level);
    if (std::optional<std::string> error = level->LengthError())
        throw eng::EngineError("the level \"" + path + "\" cannot be played: " + *error);
    level->InitializeStream(GameStartStream(), player->TraveledDistanceStream());
    // Level 0 skips generation and is played as its template stands.
    if (number >= 1 && !level->GenerateLevel(number))
        throw eng::EngineError(eng::Format("level {0} could not be generated", number));

    // The flag is tested as each ratio arrives: 0.99 is dropped, 1.0 passes during a run, and
    // another 1.0 after EndGameCo has cleared the flag is dropped.
    levelSubscriptions.Add(level->CompletePercentageStream()
                               .Where([this](float ratio) { return ratio >= 1.0f && isGameStarted; })
                               .Subscribe([this] { StartRoutine(EndGameCo()); }));
    levelSubscriptions.Add(level->LevelFailStream().Subscribe([this] { OnLevelFailed(); }));

    // Comes after generation, so subscribers receive a level that is already built, and before
    // StartGameCo, so the load is heard ahead of the start.
    loadLevelSubject.OnNext(LevelLoad{level, number});
    StartRoutine(StartGameCo());
}

void GameManager::OnLevelFailed() {
    // Only a running level can fail: a crash after the completion, or a
    // second death event, changes nothing.
    if (!isGameStarted) return;
    StartRoutine(FailedGameCo());
}

eng::Routine GameManager::StartGameCo() {
    isGameStarted = true;
    co_await eng::WaitFrame();
    gameStartSubject.OnNext();
}

eng::Routine GameManager::EndGameCo() {
    isGameStarted = false;
    co_await eng::WaitSeconds(kEndDelay);
    levelEndSubject.OnNext();
}

eng::Routine GameManager::FailedGameCo() {
    // Cleared first: a second death within the delay would otherwise start another routine and
    // announce the failure twice.
    isGameStarted = false;
    co_await eng::WaitSeconds(kFailedDelay);
    levelFailedSubject.OnNext();
}

} // namespace Game
