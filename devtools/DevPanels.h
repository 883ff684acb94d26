#pragma once
// What the developer overlay shows, in one window of collapsible sections:
// Tuning (every GameParameter field, the design's sliders and headings, save
// and new asset), Frame (frame time graph, draw calls, object and segment
// counts), Cursor overlay (switch and display type) and Level (restart,
// next, go to level N). Drawn with Dear ImGui inside a frame the overlay opened.

#include "devtools/TuningModel.h"

#include <array>
#include <string>

namespace Game {
class GameManager;
}

namespace devtools {

// What the Frame section counts in the scene.
struct SceneCounts {
    int objects = 0;      // every scene object, active or not
    int roadSegments = 0; // segments of the current level's road
    int legSegments = 0;  // thigh and calf segments of the player's legs
};
[[nodiscard]] SceneCounts CountScene(const Game::GameManager& manager);

class DevPanels {
public:
    DevPanels(Game::GameManager& manager, std::string tuningFile);

    // Records the frame time for the graph (every frame, shown or not).
    void AddFrameTime(double seconds);
    // The panels; `width` is the display width in pixels.
    void Draw(float width);

    [[nodiscard]] TuningModel& Tuning() { return m_tuning; }

private:
    void DrawTuning();
    void DrawFrame();
    void DrawCursor();
    void DrawLevel();
    void LoadLevel(int number);

    Game::GameManager& m_manager;
    TuningModel m_tuning;
    std::string m_tuningFile;
    std::string m_status;
    std::array<float, 120> m_frameMs{};
    std::size_t m_nextFrame = 0;
    int m_goToLevel = 1;
};

} // namespace devtools
