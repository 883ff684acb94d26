// runner --headless --render: every frame is drawn and the summary line
// gives the frame times; drawing changes nothing in the play itself.

#include "RunnerProcess.h"

#include <gtest/gtest.h>

using e2e::RunHeadless;
using e2e::RunResult;

namespace {

// Works on a copy and drops the last event, which is expected to be the summary: its frame times
// appear only in the drawn run, so comparing it would always fail.
std::vector<nlohmann::json> GameEvents(const RunResult& run) {
    std::vector<nlohmann::json> events = run.events;
    if (!events.empty()) events.pop_back(); // the summary
    return events;
}

TEST(RenderOption, DrawsEveryFrameAndReportsFrameTimesWithoutChangingThePlay) {
    // Both runs share these arguments, seed and size included, so --render is the only difference
    // between them.
    const std::vector<std::string> play = {"--bot", "--seed", "3", "--frames", "240", "--size", "90x160"};
    std::vector<std::string> drawn = play;
    drawn.push_back("--render");
    const RunResult plain = RunHeadless(play);
    const RunResult rendered = RunHeadless(drawn);
    ASSERT_EQ(plain.exitStatus, 0) << plain.stderrText;
    ASSERT_EQ(rendered.exitStatus, 0) << rendered.stderrText;

    EXPECT_FALSE(plain.Summary().contains("frame_ms_median")) << "timings only where asked for";
    const nlohmann::json& s = rendered.Summary();
    // Stops here if the timings are absent, because the lines below read the keys from a const
    // object, which requires them to exist.
    ASSERT_TRUE(s.contains("frame_ms_median")) << s.dump();
    const double median = s["frame_ms_median"], p90 = s["frame_ms_p90"], p99 = s["frame_ms_p99"],
                 max = s["frame_ms_max"];
    EXPECT_GT(median, 0.0);
    EXPECT_LE(median, p90);
    EXPECT_LE(p90, p99);
    EXPECT_LE(p99, max);

    // Without this, two runs with no game events would compare equal and prove nothing.
    EXPECT_GT(GameEvents(plain).size(), 1u) << "the bot played";
    EXPECT_EQ(GameEvents(rendered), GameEvents(plain));
    EXPECT_EQ(rendered.Summary()["frames"], plain.Summary()["frames"]);
}

} // namespace
