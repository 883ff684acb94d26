#pragma once
// The headless run's event log: one JSON object per line on stdout for each
// game event, each with "frame", "time" (game seconds) and "event", then a
// summary line.

#include "engine/rx/Disposable.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Game {
class GameManager;
class GameUI;
} // namespace Game

namespace app {

class GameEventLog {
public:
    explicit GameEventLog(std::FILE* out);
    ~GameEventLog();
    GameEventLog(const GameEventLog&) = delete;
    GameEventLog& operator=(const GameEventLog&) = delete;

    // Follows the level flow, each level's player and the screens.
    void Attach(Game::GameManager& manager, Game::GameUI* ui);
    // `presented`: frames shown on the (possibly simulated) display.
    // `extraFieldsJson`: more fields for the line (`"name":value,...`), or empty.
    void WriteSummary(std::uint64_t frames, std::uint64_t presented, const std::string& extraFieldsJson = "");

    [[nodiscard]] int LevelsCompleted() const { return m_levelsCompleted; }
    [[nodiscard]] int Crashes() const { return m_crashes; }
    [[nodiscard]] int Errors() const { return m_errors; }
    // Whether a line could not be written (standard output to a full disk, a
    // closed pipe); the run ends then, non-zero.
    [[nodiscard]] bool OutputFailed() const { return !m_outputError.empty(); }
    [[nodiscard]] const std::string& OutputError() const { return m_outputError; }
    // The last level number loaded (-1 before the first load).
    [[nodiscard]] int CurrentLevel() const { return m_currentLevel; }

private:
    void Write(const std::string& event, const std::string& fieldsJson = "");
    void FollowPlayer(Game::GameManager& manager);
    void CheckOutput(int printed);

    std::FILE* m_out = nullptr;
    int m_sinkId = -1;
    int m_levelsCompleted = 0;
    int m_crashes = 0;
    int m_errors = 0;
    int m_currentLevel = -1;
    std::string m_outputError;
    eng::rx::CompositeDisposable m_subscriptions;
    eng::rx::CompositeDisposable m_playerSubscriptions;
};

} // namespace app
