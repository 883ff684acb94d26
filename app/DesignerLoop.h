#pragma once
// The designer's loop while the game runs: with a level text, a change of
// the text or of the tuning asset's file restarts the level with the new
// data; a text that does not build, or a tuning file that does not load,
// shows its error on screen and the old level goes on. R restarts the
// level (WindowRun calls RestartLevel for it).

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <optional>
#include <string>

namespace Game {
class GameManager;
}

namespace app {

// The file of the game manager's tuning asset under the assets folder ("" when it has none).
[[nodiscard]] std::string TuningAssetFile(const Game::GameManager& manager);

struct DesignerLoopFiles {
    // The level text played as level 0 (empty: none to watch).
    std::string levelText;
    // The tuning asset's file (empty: the file of the game manager's asset).
    std::string tuning;
};

class DesignerLoop {
public:
    DesignerLoop(Game::GameManager& manager, DesignerLoopFiles files);
    ~DesignerLoop();
    DesignerLoop(const DesignerLoop&) = delete;
    DesignerLoop& operator=(const DesignerLoop&) = delete;

    // Called between frames with a clock in seconds: reads the files at most
    // every quarter of a second (CheckFiles).
    void Poll(double nowSeconds);
    // Reads the watched files now; when one changed, reloads it and restarts
    // the level. True when the level was restarted.
    bool CheckFiles();
    // Loads the level being played again, from its start.
    void RestartLevel();

    // The error shown on screen; empty while the data loads.
    [[nodiscard]] const std::string& Message() const { return m_message; }
    [[nodiscard]] const std::string& TuningFile() const { return m_tuning.file; }

private:
    struct Watched {
        std::string file;
        std::optional<std::string> contents;
    };
    // Reads the file; true when it holds something new since the last call.
    static bool Changed(Watched& watched);
    [[nodiscard]] bool ReloadText(std::string* error);
    [[nodiscard]] bool ReloadTuning(std::string* error);
    void ShowMessage(std::string message);

    Game::GameManager& m_manager;
    Watched m_text;
    Watched m_tuning;
    double m_lastPoll = -1e9;
    std::string m_message;
    eng::Ref<eng::SceneObject> m_banner;
};

} // namespace app
