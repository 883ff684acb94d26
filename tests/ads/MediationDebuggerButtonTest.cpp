// Five quick taps on the debugger button open the mediation debugger once
// the group has ended (0.5 s without a tap, unscaled time); other counts
// do nothing.

#include "ads/MediationDebuggerButton.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/common/IAdSdkService.h"
#include "game/common/ServiceLocator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

class CountingSdkService : public Game::IAdSdkService {
public:
    void ShowMediationDebugger() override { openedAt.push_back(eng::Time::FrameCount()); }
    std::vector<std::uint64_t> openedAt;
};

struct TapCase {
    const char* name;
    std::vector<int> tapFrames;        // frames (64 per second) before which a tap comes
    std::vector<std::uint64_t> opened; // frames in which the debugger opens
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class DebuggerTaps : public ::testing::TestWithParam<TapCase> {
protected:
    void SetUp() override { Game::ServiceLocator::Register<Game::IAdSdkService>(service); }
    void TearDown() override { Game::ServiceLocator::Reset(); }

    eng::Engine engine;
    std::shared_ptr<CountingSdkService> service = std::make_shared<CountingSdkService>();
};

TEST_P(DebuggerTaps, GroupsOfExactlyFiveOpenTheDebugger) {
    const TapCase& c = GetParam();
    eng::SceneObject* object = eng::SceneObject::Create("DebuggerButton");
    auto* button = object->AddComponent<eng::Button>();
    object->AddComponent<Game::MediationDebuggerButton>();
    eng::Time::SetTimeScale(0.0f); // grouping runs in unscaled time
    for (int frame = 1; frame <= 400; ++frame) {
        for (int t : c.tapFrames)
            if (t == frame) button->Click();
        engine.RunFrame(1.0 / 64.0); // exact in binary: 0.5 s is 32 frames
    }
    EXPECT_EQ(service->openedAt, c.opened);
}

// A tap made before frame f comes at the time of frame f - 1; the group
// ends in the first frame at least 0.5 s (32 frames) after its last tap.
INSTANTIATE_TEST_SUITE_P(
    MediationDebuggerButton, DebuggerTaps,
    ::testing::Values(TapCase{"four_taps", {10, 20, 30, 40}, {}},
                      TapCase{"five_taps", {10, 20, 30, 40, 50}, {81}},
                      TapCase{"six_taps", {10, 20, 30, 40, 50, 60}, {}},
                      TapCase{"two_groups_of_five", {10, 20, 30, 40, 50, 100, 110, 120, 130, 140}, {81, 171}},
                      TapCase{"five_split_by_a_pause", {10, 20, 30, 70, 80}, {}},
                      TapCase{"taps_in_one_frame_count", {10, 10, 10, 10, 10}, {41}}),
    [](const ::testing::TestParamInfo<TapCase>& p) { return std::string(p.param.name); });

TEST(MediationDebuggerButton, AMissingServiceIsSkipped) {
    eng::Engine engine;
    Game::ServiceLocator::Reset();
    eng::SceneObject* object = eng::SceneObject::Create("DebuggerButton");
    auto* button = object->AddComponent<eng::Button>();
    object->AddComponent<Game::MediationDebuggerButton>();
    eng::LogCapture log;
    for (int i = 0; i < 5; ++i)
        button->Click();
    for (int i = 0; i < 40; ++i)
        engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 0);
}

TEST(MediationDebuggerButton, WithoutAButtonItsCreationFailsWithTheEnginesError) {
    eng::Engine engine;
    eng::LogCapture log;
    eng::SceneObject* object = eng::SceneObject::Create("NoButton");
    object->AddComponent<Game::MediationDebuggerButton>();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "needs a Button"));
    engine.RunFrame(1.0 / 60.0);
}

} // namespace
