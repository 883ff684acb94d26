#pragma once
// Game::GameManager: runs the loop of levels. Each LoadLevel builds a new
// player and level under levelRoot and starts the run one frame later;
// completion (the level's ratio reaching 1 while the game is started) is
// announced 0.05 s later on LevelEndStream, a crash 1 s later on
// LevelFailedStream. When the game screens have shown either, the next
// level (after a completion) or the same one again (after a failure) is
// loaded. Level numbers from 1 on are generated anew on every load.
//
// Timeline of one level, in frames of the engine loop:
//   LoadLevel(n)         -> LoadLevelStream (level, n)
//   next frame           -> GameStartStream
//   ratio >= 1           -> 0.05 s -> LevelEndStream    -> screens -> LoadLevel(n + 1)
//   player dead          -> 1 s    -> LevelFailedStream -> screens -> LoadLevel(n)

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/common/GameParameter.h"

#include <memory>
#include <utility>

namespace Game {

class Level;
class Player;
class PlayerFollower;

// The level instance of a load and its level number.
using LevelLoad = std::pair<Level*, int>;

class GameManager : public eng::Component {
public:
    std::shared_ptr<GameParameter> gameParameter;
    // The number of the level being played; not kept between runs.
    int currentLevelNumber = 0;
    // Number of level templates "Levels/Level0" ... ; at least 1.
    int totalLevelCount = 1;
    eng::Ref<eng::SceneObject> gameCamera;
    // Where each load creates the player and the level (the world origin).
    eng::Ref<eng::SceneObject> levelRoot;
    // The camera rig that follows each new player.
    eng::Ref<PlayerFollower> playerFollower;
    eng::TemplateRef playerTemplate;
    // The level of the current load.
    eng::Ref<Level> currentLevel;
    // After a completion, load the same level number again instead of the
    // next (the designer's loop of playing one level text over and over).
    bool repeatCompletedLevel = false;

    [[nodiscard]] const eng::rx::Observable<LevelLoad>& LoadLevelStream() const {
        return loadLevelSubject.AsObservable();
    }
    [[nodiscard]] const eng::rx::Observable<eng::rx::Unit>& LevelEndStream() const {
        return levelEndSubject.AsObservable();
    }
    [[nodiscard]] const eng::rx::Observable<eng::rx::Unit>& LevelFailedStream() const {
        return levelFailedSubject.AsObservable();
    }
    [[nodiscard]] const eng::rx::Observable<eng::rx::Unit>& GameStartStream() const {
        return gameStartSubject.AsObservable();
    }
    // True from the end of a load until the level is completed or failed.
    [[nodiscard]] bool IsGameStarted() const { return isGameStarted; }
    // The player of the current load (null before the first).
    [[nodiscard]] Player* CurrentPlayer() const;

    // The screens' presentation ends: the next level after a completion, the
    // same level after a failure.
    void InitializeStream(const eng::rx::Observable<eng::rx::Unit>& onGoToNewLevelStream,
                          const eng::rx::Observable<eng::rx::Unit>& reloadLevelStream);

    // Builds level `number` (see the class comment). Throws EngineError, after
    // logging nothing itself, when it cannot: a totalLevelCount below 1 or no
    // levelRoot (nothing changed), no player or level template at the path,
    // a level without a playable length, or a failed generation (the new
    // player and level stay, nothing is announced and no start follows).
    void LoadLevel(int number);

    // Loads level currentLevelNumber, then starts the ads.
    void OnFirstFrame() override;
    void OnDestroy() override;

    static void DeclareFields(eng::FieldList<GameManager>& f);

private:
    eng::Routine FirstFrameCo();
    eng::Routine StartGameCo();
    eng::Routine EndGameCo();
    eng::Routine FailedGameCo();
    void OnLevelFailed();

    eng::Ref<Player> currentPlayer;
    eng::rx::Subject<LevelLoad> loadLevelSubject;
    eng::rx::Subject<eng::rx::Unit> levelEndSubject;
    eng::rx::Subject<eng::rx::Unit> levelFailedSubject;
    eng::rx::Subject<eng::rx::Unit> gameStartSubject;
    bool isGameStarted = false;
    // What LoadLevel subscribed to on its player and level; dropped at the next load.
    eng::rx::CompositeDisposable levelSubscriptions;
};

} // namespace Game
