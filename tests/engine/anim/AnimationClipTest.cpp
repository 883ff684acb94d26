#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

nlohmann::json Parse(const std::string& text) {
    return nlohmann::json::parse(text);
}

TEST(AnimationClipTest, ParsesTracksAndSamplesLinearlyHoldingTheEnds) {
    auto clip = ParseAnimationClip("Walk.json", Parse(R"({
        "kind": "clip", "length": 2, "loop": true,
        "tracks": [{"path": "Body/Leg",
                    "position": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 1.5, "value": [2, 4, -2]}],
                    "rotation": [{"time": 0, "value": [0, 90, 0]}]}]
    })"));
    EXPECT_EQ(clip->length, 2.0f);
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 1u);
    const ClipTrack& track = clip->tracks[0];
    EXPECT_EQ(track.path, "Body/Leg");
    EXPECT_TRUE(track.scale.empty());
    struct Case {
        float time;
        Vec3 expected;
    };
    for (const Case& c : std::vector<Case>{{0.0f, {0, 0, 0}},
                                           {0.5f, {0, 0, 0}},
                                           {1.0f, {1, 2, -1}},
                                           {1.25f, {1.5f, 3, -1.5f}},
                                           {1.5f, {2, 4, -2}},
                                           {2.0f, {2, 4, -2}}}) {
        const Vec3 v = AnimationClip::Sample(track.position, c.time);
        EXPECT_NEAR(glm::length(v - c.expected), 0.0f, 1e-5f) << "at " << c.time;
    }
    EXPECT_EQ(AnimationClip::Sample(track.rotation, 1.3f), Vec3(0, 90, 0));
}

TEST(AnimationClipTest, ClipTimeWrapsWhenLoopingAndHoldsOtherwise) {
    AnimationClip clip;
    clip.length = 2.0f;
    struct Case {
        bool loop;
        double playTime;
        float expected;
    };
    const std::vector<Case> cases = {
        {true, 0.5, 0.5f},  {true, 2.0, 0.0f},  {true, 5.5, 1.5f},   {true, -0.5, 1.5f},
        {false, 0.5, 0.5f}, {false, 5.5, 2.0f}, {false, -1.0, 0.0f}, {true, std::nan(""), 0.0f},
    };
    for (const Case& c : cases) {
        clip.loop = c.loop;
        EXPECT_NEAR(clip.ClipTime(c.playTime), c.expected, 1e-6f) << c.loop << " " << c.playTime;
    }
}

TEST(AnimationClipTest, MalformedClipsAreRefusedNamingTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {R"({"tracks": []})", "length: missing"},
        {R"({"length": 0, "tracks": []})", "length: must be above 0"},
        {R"({"length": 1})", "tracks"},
        {R"({"length": 1, "tracks": [], "speed": 2})", "speed: unknown key"},
        {R"({"length": 1, "tracks": [{"path": "A"}]})", "tracks[0]: needs position"},
        {R"({"length": 1, "tracks": [{"position": [{"time": 0.5, "value": [0,0,0]},
                                                   {"time": 0.2, "value": [0,0,0]}]}]})",
         "tracks[0].position[1].time: keys must be in time order"},
        {R"({"length": 1, "tracks": [{"scale": [{"time": 1.5, "value": [1,1,1]}]}]})", "outside the clip"},
        {R"({"length": 1, "tracks": [{"rotation": [{"time": 0, "value": [1,1]}]}]})",
         "expected three numbers"},
        {R"({"length": 1, "tracks": [{"position": [{"time": 0, "value": [1,"x",1]}]}]})",
         "expected a number"},
        {R"({"length": 1, "tracks": [{"position": [], "path": "A"}]})", "non-empty array"},
        {R"({"length": 1, "loop": 1, "tracks": []})", "loop: expected true or false"},
    };
    for (const Case& c : cases) {
        try {
            (void)ParseAnimationClip("Bad.json", Parse(c.json));
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const EngineError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
        }
    }
}

class ClipResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimTypes();
        dir = std::filesystem::temp_directory_path() / ("runner_clip_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Anim");
        Resources::SetRoot(dir.string());
    }
    void TearDown() override {
        Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::filesystem::path dir;
    Engine engine;
};

TEST_F(ClipResourceTest, LoadsClipFilesByResourcePathAndReportsBadOnes) {
    Write("Anim/Idle.json", R"({"kind": "clip", "length": 1, "tracks": [
        {"path": "", "scale": [{"time": 0, "value": [1, 1, 1]}]}]})");
    Write("Anim/Broken.json", R"({"kind": "clip", "length": -1, "tracks": []})");
    auto clip = Resources::Load<AnimationClip>("Anim/Idle");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->path, "Anim/Idle");
    EXPECT_EQ(clip->TypeName(), "AnimationClip");
    LogCapture log;
    EXPECT_EQ(Resources::Load<AnimationClip>("Anim/Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json"));
}

} // namespace
