/*
 * Checks how an animation clip is read from JSON, how play time becomes clip time, and how
 * keyframes are sampled at that time. The first tests parse or build clips in memory and call
 * ClipTime and Sample directly; the last goes through Resources and a temporary directory. Both
 * functions have a second form that takes a hint the caller carries from call to call, and it is
 * held to the same bits as the plain form. Bad input must end in an EngineError from the parser,
 * or in a null asset and a logged error from Resources.
 */
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace eng;

namespace {

// Text that is not JSON throws here, before the clip parser sees it, so the malformed clips below
// must still be well-formed JSON.
nlohmann::json Parse(const std::string& text) {
    return nlohmann::json::parse(text);
}

TEST(AnimationClipTest, ParsesTracksAndSamplesLinearlyHoldingTheEnds) {
    // The position keys leave half a second free at both ends of the 2 s clip, so that holding the
    // first and last value can be told from interpolating.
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
    // Between the keys the share is (time - 0.5) / 1.0: at 1.25 it is 0.75, which gives 0.75 * (2,
    // 4, -2) = (1.5, 3, -1.5). At 0 and 2 the time lies outside the keys and the nearer one is
    // held.
    for (const Case& c : std::vector<Case>{{0.0f, {0, 0, 0}},
                                           {0.5f, {0, 0, 0}},
                                           {1.0f, {1, 2, -1}},
                                           {1.25f, {1.5f, 3, -1.5f}},
                                           {1.5f, {2, 4, -2}},
                                           {2.0f, {2, 4, -2}}}) {
        const Vec3 v = AnimationClip::Sample(track.position, c.time);
        EXPECT_NEAR(glm::length(v - c.expected), 0.0f, 1e-5f) << "at " << c.time;
    }
    // A single key has no span to interpolate over, so its value holds at every time.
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
    // With length 2, looping takes 5.5 to 5.5 - 2 * 2 = 1.5 and -0.5 to -0.5 + 2 = 1.5, while
    // exactly 2.0 is already the start of the next loop. Without looping the time is clamped to
    // 0..2. NaN has to come out as 0.
    const std::vector<Case> cases = {
        {true, 0.5, 0.5f},  {true, 2.0, 0.0f},  {true, 5.5, 1.5f},   {true, -0.5, 1.5f},
        {false, 0.5, 0.5f}, {false, 5.5, 2.0f}, {false, -1.0, 0.0f}, {true, std::nan(""), 0.0f},
    };
    for (const Case& c : cases) {
        clip.loop = c.loop;
        EXPECT_NEAR(clip.ClipTime(c.playTime), c.expected, 1e-6f) << c.loop << " " << c.playTime;
    }
}

// A player keeps the loop count and the key found last as hints; with any
// hint, right or stale, the answers are bit for bit the plain ones.
TEST(AnimationClipTest, HintedTimesAndSamplesEqualThePlainOnesBitForBit) {
    AnimationClip clip;
    clip.loop = true;
    struct Walk {
        float length;
        double step; // seconds a frame, times the speed
        int frames;
    };
    // The walks differ in how they meet the loop's end: 0.25 s steps land exactly on multiples of
    // 2 s, steps of about 0.263 s cross a 0.3 s clip on nearly every frame, and the negative step
    // runs backward below 0.
    for (const Walk& w : std::vector<Walk>{{1.2f, 1.0 / 60, 30000},
                                           {0.5f, 1.0 / 60 * 1.37, 30000},
                                           {2.0f, 0.25, 4000},
                                           {0.3f, 1.0 / 30 * 7.9, 4000},
                                           {1.2f, -1.0 / 60, 3000}}) {
        clip.length = w.length;
        // The count starts at 0 for each walk and is then carried from frame to frame, as a player
        // would do it.
        double loops = 0;
        double playTime = 0;
        int mismatches = 0;
        for (int i = 0; i < w.frames; ++i) {
            playTime += w.step;
            const float plain = clip.ClipTime(playTime);
            const float hinted = clip.ClipTime(playTime, loops);
            // Comparing the bytes tells 0 from -0 and lets a NaN equal itself; == would do
            // neither.
            if (std::memcmp(&plain, &hinted, sizeof plain) != 0) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << "length " << w.length << " step " << w.step;
    }
    // Jumps with a stale loop count, exact multiples, just under them, the
    // far end of what has a loop count, and values fmod reads specially.
    clip.length = 1.2f;
    // Widened from the stored float, since 1.2f is not exactly 1.2 and the multiples below must be
    // exact multiples of what the clip holds.
    const double len = clip.length;
    // Five loops is wrong for the first time tried, 0.0, so the list begins with a stale hint.
    double loops = 5;
    for (const double t :
         std::vector<double>{0.0, len, len * 3, std::nextafter(len * 3, 0.0), 1e9, 3.0, 0.1, len * 0x1p52,
                             len * 0x1p51, -2.5, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
        const float plain = clip.ClipTime(t);
        const float hinted = clip.ClipTime(t, loops);
        EXPECT_EQ(std::memcmp(&plain, &hinted, sizeof plain), 0) << t;
    }
    // Without looping the stale count must not matter: 5.0 is clamped to the clip's length.
    clip.loop = false;
    EXPECT_EQ(clip.ClipTime(5.0, loops), clip.length);

    // Keys with a repeated time (a jump) and uneven spans, sampled forward,
    // backward and at random, on and between the keys.
    const std::vector<Keyframe> keys = {
        {0.1f, {0, 0, 0}}, {0.4f, {1, 2, 3}}, {0.4f, {5, 5, 5}}, {0.5f, {-1, 0, 2}}, {1.1f, {3, 3, 3}}};
    // The sweep covers 0 to 1.2 in steps of 0.005, so it also samples before the first key at 0.1
    // and after the last at 1.1.
    std::vector<float> times;
    for (int i = 0; i <= 240; ++i)
        times.push_back(static_cast<float>(i) * 0.005f);
    for (int i = 240; i >= 0; --i)
        times.push_back(static_cast<float>(i) * 0.005f);
    for (const Keyframe& k : keys)
        times.push_back(k.time);
    std::uint32_t state = 12345;
    for (int i = 0; i < 200; ++i) {
        // The unsigned arithmetic wraps by definition and the seed is fixed, so every run tries
        // the same times. The upper 24 bits fit a float exactly; divided by 2^24 and scaled they
        // fall between about -0.1 and 1.2.
        state = state * 1664525u + 1013904223u;
        times.push_back(static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * 1.3f - 0.1f);
    }
    // One hint serves the whole list, so the turn to backward and the random jumps meet it stale.
    std::uint32_t hint = 0;
    for (const float t : times) {
        const Vec3 plain = AnimationClip::Sample(keys, t);
        const Vec3 hinted = AnimationClip::Sample(keys, t, hint);
        EXPECT_EQ(std::memcmp(&plain, &hinted, sizeof plain), 0) << "at " << t;
    }
    // There are five keys, so 99 must not be used as an index as it stands.
    hint = 99; // out of range
    const Vec3 far = AnimationClip::Sample(keys, 0.7f, hint);
    EXPECT_EQ(far, AnimationClip::Sample(keys, 0.7f));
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
            // Reached only when the parser returned without throwing. An exception of another type
            // passes the catch below and fails the test through gtest.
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
    // The process id in the directory name keeps test processes running side by side out of each
    // other's files.
    void SetUp() override {
        RegisterAnimTypes();
        dir = std::filesystem::temp_directory_path() / ("runner_clip_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Anim");
        Resources::SetRoot(dir.string());
    }
    // The root goes back to the real assets before the directory it pointed to is removed.
    void TearDown() override {
        Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it. It creates no directories: the one in the name has to exist already.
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
    // Capturing starts after the good load, so the error found can only come from the broken file
    // or later.
    LogCapture log;
    EXPECT_EQ(Resources::Load<AnimationClip>("Anim/Broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken.json"));
}

} // namespace
