// The developer overlay (development builds): its tuning model changes the
// live asset that the next level is built from, keeps values outside the
// design's sliders, saves safely and writes a new asset with the defaults;
// the three-finger tap; and the overlay drawn over the game, headings and all.

#include <gtest/gtest.h>

#if RUNNER_DEVTOOLS

#include "app/GameStart.h"
#include "devtools/DevOverlay.h"
#include "devtools/ThreeFingerTap.h"
#include "devtools/TuningModel.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/DataAssetReload.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/GameManager.h"
#include "game/level/Level.h"
#include "tests/support/ScratchDir.h"

#include <imgui.h>

#include <cmath>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class DevOverlayTest : public ::testing::Test {
protected:
    DevOverlayTest() {
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        eng::Resources::ClearCache();
        eng::AudioSystem::SetBackendOptions({true, "test", ""});
        eng::Application::ClearQuit();
        eng::Random::Seed(5);
    }
    ~DevOverlayTest() override { eng::Resources::ClearCache(); }

    Game::GameManager& Start() {
        app::RunnerOptions options;
        options.headless = true;
        std::string error;
        EXPECT_TRUE(app::StartGame(options, &error)) << error;
        m_engine.RunFrame(1.0 / 60.0);
        return *app::FindGameManager();
    }

    eng::Engine m_engine;
    test_support::ScratchDir m_dir{"runner-dev-overlay"};
};

TEST_F(DevOverlayTest, TheModelListsEveryFieldWithTheDesignsSlidersAndHeadings) {
    eng::Screen::SetSize(540, 960);
    devtools::TuningModel model(Start().gameParameter);
    std::vector<std::string> names;
    for (const auto& entry : eng::FieldsOf<Game::GameParameter>().Entries())
        names.push_back(entry.name);
    ASSERT_EQ(model.Fields().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(model.Fields()[i].name, names[i]);

    struct Expected {
        const char* field;
        devtools::TuningKind kind;
        float sliderMin, sliderMax; // both 0: no slider
        const char* heading;
    };
    using K = devtools::TuningKind;
    const Expected expected[] = {
        {"RunSpeed", K::Float, 0, 0, ""},
        {"AnimationSpeedReductionModifier", K::Float, 0.01f, 1.0f, ""},
        {"ElevatePercentage", K::Float, 0.0f, 1.0f, ""},
        {"ShakeStrength", K::Float, 0, 0, "揺れの強さ"},
        {"ShakeTime", K::Float, 0, 0, "揺れの停止時間 (秒）"},
        {"ShakeCount", K::Int, 0, 0, "揺れの回数"},
        {"PlayerAnimRunBaseSpeed", K::Float, 0, 0, "無視"},
        {"SegmentLengthRange", K::IntPair, 0, 0, ""},
        {"PlayMusic", K::Bool, 0, 0, ""},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.field);
        const auto it = std::find_if(model.Fields().begin(), model.Fields().end(),
                                     [&](const devtools::TuningField& f) { return f.name == e.field; });
        ASSERT_NE(it, model.Fields().end());
        EXPECT_EQ(it->kind, e.kind);
        EXPECT_EQ(it->heading, e.heading);
        EXPECT_EQ(it->slider.has_value(), e.sliderMax > 0);
        if (it->slider) {
            EXPECT_FLOAT_EQ(it->slider->min, e.sliderMin);
            EXPECT_FLOAT_EQ(it->slider->max, e.sliderMax);
        }
    }
    const auto sliders = std::count_if(model.Fields().begin(), model.Fields().end(),
                                       [](const devtools::TuningField& f) { return f.slider.has_value(); });
    const auto headings = std::count_if(model.Fields().begin(), model.Fields().end(),
                                        [](const devtools::TuningField& f) { return !f.heading.empty(); });
    EXPECT_EQ(sliders, 2);
    EXPECT_EQ(headings, 4);
}

TEST_F(DevOverlayTest, AFieldChangedThroughTheModelIsInTheNextLevel) {
    eng::Screen::SetSize(540, 960);
    Game::GameManager& manager = Start();
    devtools::TuningModel model(manager.gameParameter);
    std::string error;
    ASSERT_TRUE(model.Set("HorizontalBlockCount", 6, &error)) << error;
    ASSERT_TRUE(model.Set("SegmentLengthRange", {{"x", 2}, {"y", 3}}, &error)) << error;
    // Outside the slider's range: typed in, kept.
    ASSERT_TRUE(model.Set("AnimationSpeedReductionModifier", 2.5, &error)) << error;
    EXPECT_FLOAT_EQ(manager.gameParameter->AnimationSpeedReductionModifier, 2.5f);
    EXPECT_TRUE(model.Changed());

    manager.currentLevelNumber = 1;
    manager.LoadLevel(1);
    m_engine.RunFrame(1.0 / 60.0);
    const Game::Level& level = *manager.currentLevel;
    const float blockSize = manager.gameParameter->BlockSize;
    EXPECT_FLOAT_EQ(level.roadRoot->GetTransform().LocalScale().x, 6 * blockSize);
    ASSERT_FALSE(level.Segments.empty());
    for (std::size_t i = 0; i + 1 < level.Segments.size(); ++i) {
        EXPECT_EQ(level.Segments[i].Length(), 20); // 2 x 10 rows; the last one may be cut short
    }
    // Objects stand in six lanes: some beyond the outermost lane of four.
    float widest = 0;
    for (const eng::Transform* child : level.objectRoot->GetTransform().Children())
        widest = std::max(widest, std::abs(child->LocalPosition().x));
    EXPECT_GT(widest, 1.5f * blockSize + 0.01f);

    // A value of the wrong kind and an unknown field change nothing.
    EXPECT_FALSE(model.Set("ShakeCount", 1.5, &error));
    EXPECT_FALSE(model.Set("NoSuchField", 1, &error));
    EXPECT_EQ(manager.gameParameter->ShakeCount, 8);
}

TEST_F(DevOverlayTest, SaveReplacesTheFileAndANewAssetHoldsTheDefaults) {
    eng::Screen::SetSize(540, 960);
    Game::GameManager& manager = Start();
    devtools::TuningModel model(manager.gameParameter);
    const std::string file = m_dir.WriteText("GameParameter.json", "old");
    std::string error;
    ASSERT_TRUE(model.Set("FoodRate", 0.25, &error));
    ASSERT_TRUE(model.Save(file, &error)) << error;
    EXPECT_FALSE(model.Changed());
    // What was saved loads back as the same values (into a fresh asset).
    Game::GameParameter loaded;
    ASSERT_TRUE(eng::ReloadDataAsset(loaded, file, &error)) << error;
    EXPECT_FLOAT_EQ(loaded.FoodRate, 0.25f);
    EXPECT_FLOAT_EQ(loaded.RunSpeed, manager.gameParameter->RunSpeed);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"GameParameter.json"}); // no temporary file left

    // A save that cannot be written leaves the file as it was.
    EXPECT_FALSE(model.Save(m_dir.PathIn("no/such/folder/GameParameter.json"), &error));

    const std::string folder = fs::path(file).parent_path().string();
    const auto first = devtools::TuningModel::WriteNewAsset(folder + "/new", &error);
    EXPECT_FALSE(first) << "no such folder";
    fs::create_directories(folder + "/new");
    const auto a = devtools::TuningModel::WriteNewAsset(folder + "/new", &error);
    const auto b = devtools::TuningModel::WriteNewAsset(folder + "/new", &error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_EQ(fs::path(*a).filename(), "GameParameter.json");
    EXPECT_EQ(fs::path(*b).filename(), "GameParameter 1.json");
    Game::GameParameter fresh;
    fresh.RunSpeed = 9;
    ASSERT_TRUE(eng::ReloadDataAsset(fresh, *a, &error)) << error;
    EXPECT_FLOAT_EQ(fresh.RunSpeed, Game::GameParameter{}.RunSpeed);
    EXPECT_EQ(fresh.SegmentLengthRange.x, 5);
    EXPECT_EQ(fresh.SegmentLengthRange.y, 15);
}

TEST(ThreeFingerTap, OpensOnlyOnAShortTapOfThreeFingers) {
    struct Step {
        int touches;
        double time;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int taps;
    };
    const Case cases[] = {
        {"three fingers down and up", {{1, 0.0}, {3, 0.05}, {3, 0.2}, {1, 0.25}, {0, 0.3}}, 1},
        {"two fingers", {{2, 0.0}, {0, 0.1}}, 0},
        {"one finger steering", {{1, 0.0}, {1, 2.0}, {0, 2.1}}, 0},
        {"three fingers held", {{3, 0.0}, {3, 0.6}, {0, 0.7}}, 0},
        {"four fingers", {{4, 0.0}, {0, 0.1}}, 1},
        {"two taps", {{3, 0.0}, {0, 0.1}, {3, 0.5}, {0, 0.6}}, 2},
        {"a hold, then a tap", {{3, 0.0}, {3, 1.0}, {0, 1.1}, {3, 2.0}, {0, 2.1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        devtools::ThreeFingerTap tap;
        int taps = 0;
        for (const Step& s : c.steps)
            taps += tap.Update(s.touches, s.time) ? 1 : 0;
        EXPECT_EQ(taps, c.taps);
    }
}

// The overlay over the game headless: it changes the picture where its
// window is, and its font holds the headings' glyphs. The screenshot that
// README shows is made by `runner --headless --dev-overlay --screenshot-at`.
TEST_F(DevOverlayTest, IsDrawnOverTheGameWithTheHeadingGlyphs) {
    std::string error;
    auto screen = eng::HeadlessScreen::Create({360, 640}, 1, &error);
    if (!screen) GTEST_SKIP() << "no offscreen GL: " << error;
    ASSERT_TRUE(screen->Attach(&error)) << error;
    Game::GameManager& manager = Start();
    devtools::DevOverlay overlay(manager, devtools::DevOverlaySetup{nullptr, m_dir.PathIn("t.json"), false});
    ASSERT_TRUE(overlay.HasHeadingFont()) << "fonts-ipafont-gothic is installed by scripts/setup.sh";
    auto* render = m_engine.FindSystem<eng::RenderSystem>();
    auto frame = [&](bool open) {
        overlay.SetOpen(open);
        // Two frames: a new window is sized over its first frame.
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 2; ++i) {
            m_engine.RunFrame(0.0);
            overlay.AfterFrame(1.0 / 60.0, render->OutputFramebuffer(), 360, 640, true);
        }
        screen->ReadPixels(pixels);
        return pixels;
    };
    const std::vector<std::uint8_t> game = frame(false);
    const std::vector<std::uint8_t> withOverlay = frame(true);
    ASSERT_EQ(game.size(), withOverlay.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < game.size(); i += 4)
        if (std::abs(game[i] - withOverlay[i]) + std::abs(game[i + 1] - withOverlay[i + 1]) > 24) ++changed;
    // The window covers most of the screen; the game moved little in between.
    EXPECT_GT(changed, game.size() / 4 / 3);

    // The font atlas, built by the first frame drawn, has the headings' glyphs.
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (const char32_t glyph : {U'揺', U'停', U'秒', U'）', U'無', U'視', U'回'})
        EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(glyph)), nullptr) << static_cast<int>(glyph);
}

} // namespace

#endif
