/*
 * Watches the contents of a level text and a tuning file and restarts the running level when
 * either changes. Poll limits how often CheckFiles runs; CheckFiles compares both files with their
 * remembered contents, reloads tuning before text, and restarts only if the reloads it needs
 * succeed. Failures go through ShowMessage to the log and to a banner object that the loop creates
 * hidden and destroys itself. UseLevelText stores an accepted text as level 0, which the restart
 * then loads.
 */
#include "app/DesignerLoop.h"

#include "app/GameStart.h"
#include "engine/core/DataAssetReload.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "game/designer/LevelReport.h"
#include "game/designer/LevelTextCheck.h"
#include "game/flow/GameManager.h"

#include <sstream>

namespace app {
namespace {

constexpr double kPollInterval = 0.25;
// Above the game's screens, below the cursor overlay and the developer overlay.
constexpr int kBannerSortingOrder = 30000;

eng::SceneObject* MakeBanner() {
    eng::SceneObject* banner = eng::SceneObject::Create("Designer Message");
    auto* canvas = banner->AddComponent<eng::Canvas>();
    canvas->sortingOrder = kBannerSortingOrder;
    banner->AddComponent<eng::CanvasScaler>();
    canvas->FitScreen(glm::vec2(eng::Screen::Size()));
    eng::SceneObject* textObject = eng::SceneObject::Create("Text", &banner->GetTransform());
    auto* rect = textObject->AddComponent<eng::RectTransform>();
    // The top fifth of the screen, inset a little from its edges.
    rect->anchorMin = glm::vec2(0.0f, 0.8f);
    rect->anchorMax = glm::vec2(1.0f, 1.0f);
    rect->SetOffsets(glm::vec2(24.0f, 0.0f), glm::vec2(-24.0f, -24.0f));
    auto* text = textObject->AddComponent<eng::UiText>();
    text->fontSize = 36.0f;
    text->alignment = eng::TextAlignment::UpperLeft;
    text->color = eng::Color(1.0f, 0.35f, 0.3f, 1.0f);
    text->outline = true;
    banner->SetActive(false);
    return banner;
}

} // namespace

std::string TuningAssetFile(const Game::GameManager& manager) {
    if (!manager.gameParameter || manager.gameParameter->path.empty()) return "";
    return eng::Resources::Root() + "/" + manager.gameParameter->path + ".json";
}

DesignerLoop::DesignerLoop(Game::GameManager& manager, DesignerLoopFiles files) : m_manager(manager) {
    m_text.file = std::move(files.levelText);
    m_tuning.file = std::move(files.tuning);
    // Resolved before the first Changed call below, which would otherwise find no file name and
    // record no baseline.
    if (m_tuning.file.empty()) m_tuning.file = TuningAssetFile(manager);
    // What the game started with is the baseline: only later changes reload.
    (void)Changed(m_text);
    (void)Changed(m_tuning);
    m_banner.Reset(MakeBanner());
}

DesignerLoop::~DesignerLoop() {
    if (eng::SceneObject* banner = m_banner.Get(); banner && eng::Engine::Exists())
        eng::Engine::Destroy(banner);
}

bool DesignerLoop::Changed(Watched& watched) {
    if (watched.file.empty()) return false;
    std::string error;
    std::optional<std::string> now =
        eng::Resources::ReadAbsoluteFile(watched.file, eng::InputFileKindOf(watched.file), error);
    // A file being replaced can be missing for a moment: wait for it.
    if (!now || now == watched.contents) return false;
    // The first successful read only sets the baseline, even when the file was missing at
    // construction and appears later.
    const bool first = !watched.contents;
    // Stored before the caller tries to load it, so contents that fail are reported once and not
    // tried again until a watched file changes.
    watched.contents = std::move(now);
    return !first;
}

void DesignerLoop::Poll(double nowSeconds) {
    // With the last check at 10.0 s, a call at 10.1 returns at once and one at 10.25 reads again.
    // The initial -1e9 lets the first call through.
    if (nowSeconds - m_lastPoll < kPollInterval) return;
    m_lastPoll = nowSeconds;
    (void)CheckFiles();
}

bool DesignerLoop::CheckFiles() {
    // Both files are read before the test, so that changes to both lead to one restart, not two.
    const bool tuningChanged = Changed(m_tuning);
    const bool textChanged = Changed(m_text);
    if (!tuningChanged && !textChanged) return false;
    std::string error;
    // New tuning re-authors the text too: the road's scale comes from the tuning.
    if (tuningChanged && !ReloadTuning(&error)) {
        ShowMessage("tuning not reloaded, the level goes on:\n" + error);
        return false;
    }
    if (!m_text.file.empty() && !ReloadText(&error)) {
        ShowMessage("level text not reloaded, the old level goes on:\n" + error);
        return false;
    }
    // Cleared before the restart, so that a message from a failing RestartLevel stays on screen.
    ShowMessage("");
    // A watched text is stored as level 0, so even a pure tuning change returns there from a later
    // level.
    if (!m_text.file.empty()) m_manager.currentLevelNumber = 0;
    RestartLevel();
    eng::Log::Info(std::string("designer loop: level restarted with the new ") +
                   (textChanged ? "text" : "tuning"));
    return true;
}

bool DesignerLoop::ReloadTuning(std::string* error) {
    if (!m_manager.gameParameter) {
        *error = "the game manager has no tuning asset";
        return false;
    }
    return eng::ReloadDataAsset(*m_manager.gameParameter, m_tuning.file, error);
}

bool DesignerLoop::ReloadText(std::string* error) {
    if (!m_text.contents) {
        *error = "cannot read " + m_text.file;
        return false;
    }
    const Game::GameParameter& tuning = *m_manager.gameParameter;
    const Game::LevelTextCheck check =
        Game::CheckLevelText(*m_text.contents, tuning.BlockSize, tuning.HorizontalBlockCount);
    // Checked first so the banner can list the findings; the error from UseLevelText only points
    // to the log.
    if (!check.plan) {
        std::ostringstream findings;
        Game::PrintFindings(check, m_text.file, findings);
        *error = findings.str();
        return false;
    }
    return UseLevelText(m_text.file, *m_text.contents, error);
}

void DesignerLoop::RestartLevel() {
    try {
        // A std::exception from loading becomes a message here instead of passing up through Poll.
        m_manager.LoadLevel(m_manager.currentLevelNumber);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("designer loop: the level could not be restarted: ") + e.what());
        ShowMessage(std::string("the level could not be restarted:\n") + e.what());
    }
}

void DesignerLoop::ShowMessage(std::string message) {
    if (!message.empty()) eng::Log::Warning("designer loop: " + message);
    m_message = std::move(message);
    eng::SceneObject* banner = m_banner.Get();
    if (!banner) return;
    banner->SetActive(!m_message.empty());
    if (auto* text = banner->GetComponentInChildren<eng::UiText>(true)) text->SetText(m_message);
}

} // namespace app
