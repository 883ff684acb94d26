// The designer's loop driven headless, as the window drives it between
// frames: the bot plays a level text to its end and the same text is played
// again; a changed text or tuning file restarts the level with the new data;
// a text that does not build shows its error and the old level goes on.

#include <gtest/gtest.h>

#include "app/BotInput.h"
#include "app/DesignerLoop.h"
#include "app/GameStart.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiText.h"
#include "game/flow/GameManager.h"
#include "game/level/Level.h"
#include "game/level/LevelAuthoring.h"
#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string Dump(const Game::Level* level) {
    std::ostringstream out;
    if (level) Game::DumpLevel(*level, out);
    return out.str();
}

class DesignerLoopTest : public ::testing::Test {
protected:
    DesignerLoopTest() {
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        eng::Resources::ClearCache();
        eng::AudioSystem::SetBackendOptions({true, "test", ""});
        eng::Application::ClearQuit();
        eng::Random::Seed(3);
        eng::Screen::SetSize(540, 960);
        std::filesystem::copy_file(RUNNER_SOURCE_DIR "/assets/GameParameter.json", m_tuning);
    }
    ~DesignerLoopTest() override { eng::Resources::ClearCache(); }

    // Starts the game on `text` with the bot playing; each load is recorded.
    Game::GameManager& Start(const std::string& text) {
        m_dir.WriteText("level.txt", text);
        app::RunnerOptions options;
        options.headless = true;
        options.levelTextFile = m_text;
        std::string error;
        EXPECT_TRUE(app::StartGame(options, &error)) << error;
        Game::GameManager* manager = app::FindGameManager();
        m_engine.GetOrCreateSystem<eng::InputSystem>().SetSource(std::make_shared<app::BotInput>(manager));
        m_loads = manager->LoadLevelStream().Subscribe([this](const Game::LevelLoad& load) {
            m_loaded.push_back({load.second, load.first->totalDistance});
        });
        return *manager;
    }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            m_engine.RunFrame(kFrame);
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    struct Load {
        int number;
        int roadRows;
        bool operator==(const Load&) const = default;
    };
    eng::Engine m_engine;
    test_support::ScratchDir m_dir{"runner-designer-loop"};
    const std::string m_text = m_dir.PathIn("level.txt");
    const std::string m_tuning = m_dir.PathIn("GameParameter.json");
    std::vector<Load> m_loaded;
    eng::rx::Disposable m_loads;
};

TEST_F(DesignerLoopTest, ACompletedTextIsPlayedAgainAndAChangedOneRestartsTheLevel) {
    Game::GameManager& manager = Start("..H.\n....\n....\n0\n");
    app::DesignerLoop loop(manager, {m_text, m_tuning});
    // Won by the bot, the complete screen, then the same text again.
    for (int frame = 0; frame < 1200 && m_loaded.size() < 2; ++frame)
        RunFrames(1);
    // (The road is one row longer than the text: the finish row.)
    ASSERT_EQ(m_loaded.size(), 2u);
    EXPECT_EQ(m_loaded[0], (Load{0, 4}));
    EXPECT_EQ(m_loaded[1], (Load{0, 4}));
    const std::string replayed = Dump(manager.currentLevel.Get());

    // Nothing changed: nothing restarts.
    EXPECT_FALSE(loop.CheckFiles());

    Write(m_text, "..H.\n....\n....\n....\n.H..\n0\n");
    EXPECT_TRUE(loop.CheckFiles());
    RunFrames(1);
    ASSERT_EQ(m_loaded.size(), 3u);
    EXPECT_EQ(m_loaded[2], (Load{0, 6}));
    EXPECT_NE(Dump(manager.currentLevel.Get()), replayed);
    EXPECT_TRUE(loop.Message().empty());

    // A text that does not build: its error on screen, the level goes on.
    Game::Level* playing = manager.currentLevel.Get();
    {
        eng::LogCapture log;
        Write(m_text, "..H.\n..T.\n");
        EXPECT_FALSE(loop.CheckFiles());
    }
    RunFrames(1);
    EXPECT_EQ(m_loaded.size(), 3u);
    EXPECT_EQ(manager.currentLevel.Get(), playing);
    EXPECT_NE(loop.Message().find("level.txt:2:"), std::string::npos) << loop.Message();
    EXPECT_NE(loop.Message().find("error"), std::string::npos) << loop.Message();
    // On screen: the banner's text, shown.
    const eng::UiText* banner = nullptr;
    for (const auto& root : m_engine.Roots())
        if (root->IsAlive() && root->Name() == "Designer Message")
            banner = root->GetComponentInChildren<eng::UiText>();
    ASSERT_NE(banner, nullptr) << "the message is not shown";
    EXPECT_EQ(banner->text, loop.Message());

    // Mended: the level restarts and the message goes.
    Write(m_text, "..H.\n0\n");
    EXPECT_TRUE(loop.CheckFiles());
    RunFrames(1);
    EXPECT_EQ(m_loaded.back(), (Load{0, 2}));
    EXPECT_TRUE(loop.Message().empty());
    EXPECT_FALSE(banner->Object().ActiveInHierarchy());
}

TEST_F(DesignerLoopTest, AChangedTuningFileRestartsTheLevelWithIt) {
    Game::GameManager& manager = Start("..H.\n....\n0\n");
    app::DesignerLoop loop(manager, {m_text, m_tuning});
    RunFrames(2);
    const eng::Vec3 before = manager.currentLevel->roadRoot->GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(before.x, 4 * 1.6f);

    std::ifstream in(m_tuning);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"BlockSize\": 1.6", to = "\"BlockSize\": 2";
    ASSERT_NE(json.find(from), std::string::npos);
    Write(m_tuning, json.replace(json.find(from), from.size(), to));
    EXPECT_TRUE(loop.CheckFiles());
    RunFrames(1);
    EXPECT_FLOAT_EQ(manager.gameParameter->BlockSize, 2.0f);
    EXPECT_FLOAT_EQ(manager.currentLevel->roadRoot->GetTransform().LocalScale().x, 4 * 2.0f);
    ASSERT_EQ(m_loaded.size(), 2u);

    // A broken tuning file changes nothing.
    eng::LogCapture log;
    Write(m_tuning,
          "{ \"kind\": \"data\", \"type\": \"Game::GameParameter\", \"fields\": {\"BlockSize\": \"wide\"} }");
    EXPECT_FALSE(loop.CheckFiles());
    EXPECT_FLOAT_EQ(manager.gameParameter->BlockSize, 2.0f);
    EXPECT_NE(loop.Message().find("BlockSize"), std::string::npos) << loop.Message();
    EXPECT_EQ(m_loaded.size(), 2u);
}

} // namespace
