/*
 * Draws the developer window in immediate mode: each Draw reads the current values from the game,
 * the tuning model and the scene, shows them, and writes an edit back in the same call. The four
 * sections share one status line, which holds the outcome of the latest save, rejected edit or
 * level load. Level buttons in two sections go through the same LoadLevel. Frame times arrive
 * separately through AddFrameTime, so the graph has a history even when the window was closed.
 * Draw needs an ImGui frame already begun.
 */
#include "devtools/DevPanels.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/GameManager.h"
#include "game/level/Level.h"
#include "game/player/CharacterSpline.h"
#include "game/player/Player.h"
#include "overlay/Cursor.h"
#include "overlay/CursorToggle.h"
#include "overlay/SettingData.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace devtools {
namespace {

// Counts the object itself plus its whole subtree, so a parent with two children, one of which has
// a child of its own, gives 4. It recurses once per level of the hierarchy.
int CountObjects(const eng::Transform& transform) {
    int count = 1;
    for (const eng::Transform* child : transform.Children())
        count += CountObjects(*child);
    return count;
}

// Walks the roots in order, skipping those no longer alive, and returns the first match or null.
// With several matches, the root order decides which one is used.
template <class T> T* FindInScene() {
    for (const auto& root : eng::Engine::Get().Roots())
        if (root->IsAlive())
            if (T* found = root->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

// The cursor overlay's display types, as its settings describe them.
constexpr const char* kDisplayTypes[] = {"0: always", "1: while pressed",
                                         "2: fades in on press, out on release", "3: while C is held",
                                         "4: fades in and out with C"};

} // namespace

// A missing level, player or leg spline leaves its count at 0, so this can be called while no
// level is loaded.
SceneCounts CountScene(const Game::GameManager& manager) {
    SceneCounts counts;
    for (const auto& root : eng::Engine::Get().Roots())
        if (root->IsAlive()) counts.objects += CountObjects(root->GetTransform());
    if (const Game::Level* level = manager.currentLevel.Get())
        counts.roadSegments = static_cast<int>(level->Segments.size());
    if (const Game::Player* player = manager.CurrentPlayer())
        if (const Game::CharacterSpline* legs = player->characterSpline.Get())
            counts.legSegments = legs->SegmentCount();
    return counts;
}

// The manager is kept by reference and must outlive the panels.
DevPanels::DevPanels(Game::GameManager& manager, std::string tuningFile)
    : m_manager(manager), m_tuning(manager.gameParameter), m_tuningFile(std::move(tuningFile)) {}

// m_nextFrame counts all frames recorded and is never wrapped; only the slot index is. With 120
// slots, the 121st frame overwrites slot 0. DrawFrame relies on the running total to tell a partly
// filled buffer from a full one.
void DevPanels::AddFrameTime(double seconds) {
    m_frameMs[m_nextFrame % m_frameMs.size()] = static_cast<float>(seconds * 1000.0);
    ++m_nextFrame;
}

void DevPanels::Draw(float width) {
    // FirstUseEver applies the position and size only when the window has no stored ones, so
    // moving or resizing it by hand sticks. The width less 16 leaves 8 pixels on either side, and
    // height 0 fits the content.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width - 16, 0), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    // Begin returns false when the window is collapsed or fully clipped, but End must be called
    // all the same.
    if (!ImGui::Begin("Developer")) {
        ImGui::End();
        return;
    }
    if (ImGui::CollapsingHeader("Tuning", ImGuiTreeNodeFlags_DefaultOpen)) DrawTuning();
    if (ImGui::CollapsingHeader("Frame", ImGuiTreeNodeFlags_DefaultOpen)) DrawFrame();
    if (ImGui::CollapsingHeader("Cursor overlay", ImGuiTreeNodeFlags_DefaultOpen)) DrawCursor();
    if (ImGui::CollapsingHeader("Level", ImGuiTreeNodeFlags_DefaultOpen)) DrawLevel();
    // Passed through "%s" because the text can hold file names and error messages, whose percent
    // signs must not be read as formats.
    if (!m_status.empty()) ImGui::TextWrapped("%s", m_status.c_str());
    ImGui::End();
}

void DevPanels::DrawTuning() {
    ImGui::TextDisabled("Running speed, steering and shake change at once; the road at the next level load.");
    // The fields take 55% of the width and leave the rest for the labels, which ImGui puts to
    // their right. The matching PopItemWidth follows the loop.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);
    for (const TuningField& field : m_tuning.Fields()) {
        if (!field.heading.empty()) ImGui::TextUnformatted(field.heading.c_str());
        const eng::Json value = m_tuning.Value(field.name);
        // Stays null unless a widget reports an edit this frame; the check after the switch uses
        // that to leave untouched fields alone.
        eng::Json changed;
        switch (field.kind) {
        case TuningKind::Float: {
            float v = value.get<float>();
            if (field.slider) {
                // No clamping: a value typed in (Ctrl+click, or the box below) outside the range is kept.
                if (ImGui::SliderFloat(field.name.c_str(), &v, field.slider->min, field.slider->max, "%.3f"))
                    changed = v;
                // ImGui hides everything from "##" on but still hashes it into the ID, so this box
                // gets no visible label and does not clash with the slider of the same field.
                const std::string typed = "##typed " + field.name;
                if (ImGui::InputFloat(typed.c_str(), &v, 0, 0, "%.4f")) changed = v;
            } else if (ImGui::InputFloat(field.name.c_str(), &v, 0, 0, "%.4f")) {
                changed = v;
            }
            break;
        }
        case TuningKind::Int: {
            int v = value.get<int>();
            if (ImGui::InputInt(field.name.c_str(), &v)) changed = v;
            break;
        }
        case TuningKind::Bool: {
            bool v = value.get<bool>();
            if (ImGui::Checkbox(field.name.c_str(), &v)) changed = v;
            break;
        }
        case TuningKind::IntPair: {
            // A missing x or y is read as 0. An edit writes both members back, even if only one
            // was changed.
            int v[2] = {value.value("x", 0), value.value("y", 0)};
            if (ImGui::InputInt2(field.name.c_str(), v)) changed = eng::Json{{"x", v[0]}, {"y", v[1]}};
            break;
        }
        }
        std::string error;
        // Set runs only for an edited field. A refusal puts its reason in the status line; a
        // successful edit leaves the status as it was.
        if (!changed.is_null() && !m_tuning.Set(field.name, changed, &error)) m_status = error;
    }
    ImGui::PopItemWidth();

    if (ImGui::Button(m_tuning.Changed() ? "Save *" : "Save")) {
        std::string error;
        m_status = m_tuning.Save(m_tuningFile, &error) ? "saved " + m_tuningFile : error;
    }
    ImGui::SameLine();
    if (ImGui::Button("New asset")) {
        std::string error;
        // A bare file name has an empty parent path, which is replaced by "." below, so the new
        // asset goes to the working directory.
        const std::string folder = std::filesystem::path(m_tuningFile).parent_path().string();
        const std::optional<std::string> written =
            TuningModel::WriteNewAsset(folder.empty() ? "." : folder, &error);
        m_status = written ? "new asset with the defaults: " + *written : error;
    }
    ImGui::SameLine();
    if (ImGui::Button("Restart level")) LoadLevel(m_manager.currentLevelNumber);
}

void DevPanels::DrawFrame() {
    // Until the buffer has filled, only the first m_nextFrame slots hold real samples; the rest
    // are still zero.
    const std::size_t count = std::min(m_nextFrame, m_frameMs.size());
    float last = 0;
    float worst = 0;
    if (count > 0) {
        // The newest sample sits one slot behind the next write. The count check keeps the
        // subtraction from wrapping below zero before the first frame.
        last = m_frameMs[(m_nextFrame - 1) % m_frameMs.size()];
        worst = *std::max_element(m_frameMs.begin(), m_frameMs.begin() + static_cast<std::ptrdiff_t>(count));
    }
    char overlay[64];
    std::snprintf(overlay, sizeof overlay, "%.1f ms, worst %.1f ms", static_cast<double>(last),
                  static_cast<double>(worst));
    // Once the buffer has wrapped, the slot to be overwritten next holds the oldest sample, so the
    // plot starts there. After 125 frames the offset is 5: slots 5 to 119 are drawn first, then 0
    // to 4.
    const int offset = m_nextFrame > m_frameMs.size() ? static_cast<int>(m_nextFrame % m_frameMs.size()) : 0;
    // The scale reaches at least 34 ms, so small variations do not fill the graph; a worst frame
    // of 50 ms raises the top to 50.
    ImGui::PlotLines("frame time", m_frameMs.data(), static_cast<int>(count), offset, overlay, 0.0f,
                     std::max(34.0f, worst), ImVec2(0, 80));
    if (const auto* render = eng::Engine::Get().FindSystem<eng::RenderSystem>()) {
        const eng::FrameStats& stats = render->Stats();
        ImGui::Text("draw calls %d (shadow %d, UI %d), triangles %d", stats.drawCalls, stats.shadowDrawCalls,
                    stats.uiDrawCalls, stats.triangles);
    }
    const SceneCounts counts = CountScene(m_manager);
    ImGui::Text("objects %d, road segments %d, leg segments %d", counts.objects, counts.roadSegments,
                counts.legSegments);
}

void DevPanels::DrawCursor() {
    // Looked up again on every draw, so no pointer to a scene object is kept from one frame to the
    // next.
    Lumo::CursorToggle* toggle = FindInScene<Lumo::CursorToggle>();
    Lumo::Cursor* cursor = toggle ? toggle->Object().GetComponent<Lumo::Cursor>() : nullptr;
    if (!toggle || !toggle->IsBuilt() || !cursor || !cursor->Settings()) {
        ImGui::TextDisabled("no cursor overlay in this scene");
        return;
    }
    bool shown = toggle->IsShown();
    if (ImGui::Checkbox("show the cursor overlay", &shown)) toggle->SetShown(shown);
    // A reference into the cursor's settings, so picking an entry below changes the setting
    // directly.
    int& displayType = cursor->Settings()->DisplayType;
    // Clamped only for the preview text, to keep the array index in range. A stored 7 shows entry
    // 4 but stays 7 until the user picks something, and no entry is marked as selected.
    const int current = std::clamp(displayType, 0, static_cast<int>(std::size(kDisplayTypes)) - 1);
    if (ImGui::BeginCombo("display type", kDisplayTypes[current])) {
        for (int i = 0; i < static_cast<int>(std::size(kDisplayTypes)); ++i)
            if (ImGui::Selectable(kDisplayTypes[i], i == displayType)) displayType = i;
        ImGui::EndCombo();
    }
}

void DevPanels::DrawLevel() {
    ImGui::Text("level %d", m_manager.currentLevelNumber);
    if (ImGui::Button("Restart")) LoadLevel(m_manager.currentLevelNumber);
    ImGui::SameLine();
    if (ImGui::Button("Next")) LoadLevel(m_manager.currentLevelNumber + 1);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 6);
    ImGui::InputInt("##level", &m_goToLevel);
    // Typed or stepped values below 0 become 0; there is no upper limit here.
    m_goToLevel = std::max(0, m_goToLevel);
    ImGui::SameLine();
    if (ImGui::Button("Go to level")) LoadLevel(m_goToLevel);
}

// Exceptions are caught here because the buttons call this between ImGui's Begin and End, and one
// escaping would skip the End. A failure shows in the status line, while success clears any older
// message.
void DevPanels::LoadLevel(int number) {
    try {
        m_manager.currentLevelNumber = number;
        m_manager.LoadLevel(number);
        m_status.clear();
    } catch (const std::exception& e) {
        m_status = eng::Format("level {0} could not be loaded: {1}", number, e.what());
    }
}

} // namespace devtools
