// The level text format: reading rules, the segment-index rule, and what
// LoadLevelText builds into a level.

#include "LevelTestKit.h"

#include "engine/core/Log.h"
#include "game/level/Lanes.h"
#include "game/level/LevelText.h"

#include <limits>

namespace {

using Game::LevelObjectKind;
using Game::ReadLevelText;
using Game::RoadSegment;
using level_test::Built;
using level_test::ChildrenOf;

constexpr float kBlock = 1.6f;

struct Expected {
    LevelObjectKind kind;
    // Kept in blocks so that the tables read as lanes and rows; ExpectObjects multiplies by
    // kBlock.
    eng::Vec3 blocks; // position in blocks: lane offset, height, row
};

void ExpectObjects(const Game::LevelTextLayout& layout, const std::vector<Expected>& expected) {
    // A fatal failure leaves only this helper, not the test that called it. It is needed here
    // because the loop indexes both lists by the expected size.
    ASSERT_EQ(layout.objects.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_EQ(layout.objects[i].kind, expected[i].kind);
        EXPECT_EQ(layout.objects[i].position, expected[i].blocks * kBlock);
    }
}

// --- the example level ---------------------------------------------------------

constexpr const char* kFiveLines = "TH..\n1\n..T.\n2\nH..H";

class FiveLineLevel : public level_test::LevelTest {};

TEST_F(FiveLineLevel, BuildsExactlyTheRoadAndObjectsOfTheText) {
    Game::Level* level = NewLevel();
    // An integer line closes the segment it stands in, and its value is added to the height of the
    // next one. The 1 in row 1 ends segment (0, 2, 0) and puts the next at height 1; the 2 in row
    // 3 ends (2, 4, 1), and no later integer line closes another.
    ASSERT_TRUE(level->LoadLevelText(kFiveLines, "five.txt"));
    EXPECT_EQ(level->totalDistance, 5);
    EXPECT_TRUE(level->Segments.empty()); // only generation sets it

    const std::vector<Built> road = ChildrenOf(*level, *level->roadRoot);
    // The last text row lies behind the last integer line, so it belongs to no segment: the
    // run-out carries it, and the finish stands at z 4, the end of the last segment, although
    // totalDistance is 5.
    const std::vector<Built> expectedRoad = {
        {"road", {0, -1, -30}, {1, 1, 30}}, // run-in
        {"road", {0, -1, 0}, {1, 1, 2}},    // segment (0, 2, 0)
        {"step", {0, -1, 0}, {1, 1, 1}},
        {"road", {0, -1, 2}, {1, 2, 2}}, // segment (2, 4, 1)
        {"step", {0, -1, 2}, {1, 2, 1}},
        {"road", {0, -1, 4}, {1, 2, 30}}, // run-out at the last segment's height
        {"finish", {0, 1.0f + 0.01f, 4}, {1, 1, 1}},
    };
    ASSERT_EQ(road.size(), expectedRoad.size());
    for (std::size_t i = 0; i < road.size(); ++i) {
        SCOPED_TRACE("road object " + std::to_string(i));
        // Order counts as well as content: each segment adds its road piece and then its step, and
        // the finish comes last.
        EXPECT_EQ(road[i].kind, expectedRoad[i].kind);
        EXPECT_EQ(road[i].position, expectedRoad[i].position);
        EXPECT_EQ(road[i].scale, expectedRoad[i].scale);
    }

    const std::vector<Built> objects = ChildrenOf(*level, *level->objectRoot);
    const std::vector<Built> expectedObjects = {
        {"person", eng::Vec3(-1.5f, 0, 0) * kBlock, {1, 1, 1}},
        {"food", eng::Vec3(-0.5f, 0.1f, 0) * kBlock, {1, 1, 1}},
        {"person", eng::Vec3(0.5f, 0, 2) * kBlock, {1, 1, 1}}, // the index moves on only after row 2
        {"food", eng::Vec3(-1.5f, 1.0f + 0.1f, 4) * kBlock, {1, 1, 1}},
        {"food", eng::Vec3(1.5f, 1.0f + 0.1f, 4) * kBlock, {1, 1, 1}},
    };
    ASSERT_EQ(objects.size(), expectedObjects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_EQ(objects[i].kind, expectedObjects[i].kind);
        EXPECT_EQ(objects[i].position, expectedObjects[i].position);
    }
}

TEST(LevelText, FiveLineExampleSegments) {
    const auto read = ReadLevelText(kFiveLines, kBlock, 4);
    // Stops here on a failed read, so that the reader's message is shown and not a difference in
    // an unusable layout.
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.layout.segments, (std::vector<RoadSegment>{{0, 2, 0}, {2, 4, 1}}));
}

// --- reading rules ---------------------------------------------------------------

TEST(LevelText, IntegerLines) {
    struct Case {
        const char* line;
        std::optional<int> value;
    };
    // White space at the ends is ignored; what remains must be one optional sign and ASCII digits
    // to the end, with a value that fits 32 bits. Anything else is no integer line, which is what
    // the empty optional stands for. The last literal is written in two parts because a \x escape
    // would take the following 1 as another hex digit.
    const Case cases[] = {
        {"0", 0},
        {"12", 12},
        {" 12 ", 12},
        {"\t-3\r", -3},
        {"+1", 1},
        {"-1", -1},
        {"007", 7},
        {"\v\f 5 \t", 5},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999", {}},
        {"", {}},
        {" ", {}},
        {"+", {}},
        {"-", {}},
        {"+-1", {}},
        {"1 2", {}},
        {"1.0", {}},
        {"0x1", {}},
        {"1e3", {}},
        {"\xEF\xBC\x91", {}}, // a full-width digit one
        {"T1", {}},
        {"\xC2\xA0"
         "1",
         {}}, // no-break space is not white space here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        EXPECT_EQ(Game::ParseIntegerLine(c.line), c.value);
    }
}

TEST(LevelText, TrimAndSplit) {
    EXPECT_EQ(Game::TrimLevelText("\n\r\n \tTH..\n1\n \n\n"), "TH..\n1");
    EXPECT_EQ(Game::TrimLevelText("\xEF\xBB\xBF"
                                  "T\n0"),
              "T\n0");
    // An empty line is kept as an entry, because every line is a row and dropping one would move
    // all later rows forward.
    EXPECT_EQ(Game::SplitLevelLines("a\n\nb"), (std::vector<std::string_view>{"a", "", "b"}));
    // The carriage return stays on its line. ParseIntegerLine ignores it, but it counts as a
    // character in the object pass, where one-character lines are skipped.
    EXPECT_EQ(Game::SplitLevelLines("a\r\nb"), (std::vector<std::string_view>{"a\r", "b"}));
    // Blank lines at the ends are not rows; blank lines inside are empty rows.
    const auto read = ReadLevelText("\n\n\nT...\n\n.H..\n0\n\n\n", kBlock, 4);
    ASSERT_TRUE(read.Ok()) << read.error;
    // Trimming leaves four lines: T..., an empty one, .H.. and 0. The empty line still takes up
    // row 1, so the food is in row 2.
    EXPECT_EQ(read.layout.totalDistance, 4);
    ExpectObjects(read.layout,
                  {{LevelObjectKind::Person, {-1.5f, 0, 0}}, {LevelObjectKind::Food, {-0.5f, 0.1f, 2}}});
}

TEST(LevelText, LanesAreCharactersNotBytes) {
    // "é" is two bytes, one character; a stray byte is one character too.
    EXPECT_EQ(Game::DecodeCharacters("\xC3\xA9T").size(), 2u);
    // A byte that cannot begin a character becomes one replacement character and decoding goes on
    // with the next byte, so the T keeps its own column.
    EXPECT_EQ(Game::DecodeCharacters("\xFFT"), (std::vector<char32_t>{0xFFFD, U'T'}));
    // A three-byte sequence cut off after two bytes gives one replacement character for each byte.
    EXPECT_EQ(Game::DecodeCharacters("\xE2\x82"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    // The four columns are é, T, the stray byte and H, so T is in lane 1 at x -0.5 and H in lane 3
    // at 1.5. Counted in bytes, both would be one lane further right.
    const auto read = ReadLevelText("\xC3\xA9T\xFFH\n0", kBlock, 4);
    ASSERT_TRUE(read.Ok()) << read.error;
    ExpectObjects(read.layout,
                  {{LevelObjectKind::Person, {-0.5f, 0, 0}}, {LevelObjectKind::Food, {1.5f, 0.1f, 0}}});
    // A one-character line of two bytes places nothing.
    EXPECT_TRUE(ReadLevelText("\xC3\xA9\nH\n0", kBlock, 4).layout.objects.empty());
}

// The segment-index rule and the cases around it, each against a full object list.
TEST(LevelText, ObjectHeightsFollowTheSegmentIndexRule) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<RoadSegment> segments;
        std::vector<Expected> objects;
    };
    // Objects take the height of the segment at the index, which moves on by one after a line
    // whose row is the next segment's first row; one-character lines are skipped and cannot move
    // it. With segments starting at 0, 2, 3 and 5, a bare "1" in row 2 misses the start at 2, so
    // the index stays at 0 for rows 3 and 5. With "1\r" the line counts, and those rows get
    // heights 1 and 2.
    const Case cases[] = {
        {"one-character lines place nothing",
         "H\nT\n.H\n0",
         {{0, 4, 0}},
         {{LevelObjectKind::Food, {-0.5f, 0.1f, 2}}}},
        {"a fifth column stands beside the road",
         "....T\n0",
         {{0, 2, 0}},
         {{LevelObjectKind::Person, {2.5f, 0, 0}}}},
        {"lower-case letters are empty cells", "th..\n0", {{0, 2, 0}}, {}},
        {"signed lines take part in the object pass",
         "....\n+1\n..T.\n-1\nT...\n0\n...H",
         {{0, 2, 0}, {2, 4, 1}, {4, 6, 0}},
         {{LevelObjectKind::Person, {0.5f, 0, 2}},    // first row of segment 1: height of segment 0
          {LevelObjectKind::Person, {-1.5f, 1, 4}},   // first row of segment 2: height of segment 1
          {LevelObjectKind::Food, {1.5f, 0.1f, 6}}}}, // after the last integer line: last segment
        {"two one-digit integer lines stop the index",
         "TH..\n1\n1\n..T.\n1\n...H\n0",
         {{0, 2, 0}, {2, 3, 1}, {3, 5, 2}, {5, 7, 3}},
         {{LevelObjectKind::Person, {-1.5f, 0, 0}},
          {LevelObjectKind::Food, {-0.5f, 0.1f, 0}},
          {LevelObjectKind::Person, {0.5f, 0, 3}},
          {LevelObjectKind::Food, {1.5f, 0.1f, 5}}}},
        {"carriage returns make one-digit integer lines two characters",
         "TH..\r\n1\r\n1\r\n..T.\r\n1\r\n...H\r\n0",
         {{0, 2, 0}, {2, 3, 1}, {3, 5, 2}, {5, 7, 3}},
         {{LevelObjectKind::Person, {-1.5f, 0, 0}},
          {LevelObjectKind::Food, {-0.5f, 0.1f, 0}},
          {LevelObjectKind::Person, {0.5f, 1, 3}},
          {LevelObjectKind::Food, {1.5f, 2.0f + 0.1f, 5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadLevelText(c.text, kBlock, 4);
        ASSERT_TRUE(read.Ok()) << read.error;
        EXPECT_EQ(read.layout.segments, c.segments);
        ExpectObjects(read.layout, c.objects);
    }
}

TEST(LevelText, LaneCentresForOddAndEvenWidths) {
    // The lane centre is the index minus half of (count - 1): 0 - 1.5 for four lanes.
    EXPECT_EQ(Game::GetXPosByIndex(0, 4), -1.5f);
    EXPECT_EQ(Game::GetXPosByIndex(3, 4), 1.5f);
    EXPECT_EQ(Game::GetXPosByIndex(0, 3), -1.0f);
    EXPECT_EQ(Game::GetXPosByIndex(1, 3), 0.0f); // the middle lane of an odd count is on the axis
    EXPECT_EQ(Game::GetXPosByIndex(2, 3), 1.0f);
}

TEST(LevelText, LengthIsLinesTimesTruncatedBlockSize) {
    // The block size is cut to a whole number before the multiplication: 1.99 counts as 1 and
    // gives 5 rows, 2.5 counts as 2 and gives 10.
    EXPECT_EQ(ReadLevelText(kFiveLines, 1.0f, 4).layout.totalDistance, 5);
    EXPECT_EQ(ReadLevelText(kFiveLines, 1.99f, 4).layout.totalDistance, 5);
    EXPECT_EQ(ReadLevelText(kFiveLines, 2.5f, 4).layout.totalDistance, 10);
}

// --- rejected texts ------------------------------------------------------------

TEST(LevelText, RejectsTextsThatCannotMakeARoad) {
    struct Case {
        const char* name;
        std::string text;
        float blockSize;
        int errorLine;
        const char* fragment;
    };
    const Case cases[] = {
        {"no integer line", "TH..\n..T.", kBlock, 0, "no integer line"},
        {"empty text", "  \n ", kBlock, 0, "no integer line"},
        {"height sum beyond 32 bits", "\n\nT...\n1\n2147483647\n0", kBlock, 5, "32-bit"},
        {"height sum below 32 bits", "-2147483648\n-1", kBlock, 2, "32-bit"},
        {"block size below 1", kFiveLines, 0.99f, 0, "at least 1"},
        {"block size not a number", kFiveLines, std::numeric_limits<float>::quiet_NaN(), 0, "at least 1"},
        {"length beyond 32 bits", kFiveLines, 1e9f, 0, "at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ReadLevelText(c.text, c.blockSize, 4);
        EXPECT_FALSE(read.Ok());
        EXPECT_NE(read.error.find(c.fragment), std::string::npos) << read.error;
        EXPECT_EQ(read.errorLine, c.errorLine);
    }
}

class RejectedLevelText : public level_test::LevelTest {};

TEST_F(RejectedLevelText, LeavesTheLevelAsItWas) {
    Game::Level* level = NewLevel();
    // A level is built first so that there is something a rejected text could damage.
    ASSERT_TRUE(level->LoadLevelText(kFiveLines, "five.txt"));
    const std::size_t roadCount = level->roadRoot->GetTransform().Children().size();
    const std::size_t objectCount = level->objectRoot->GetTransform().Children().size();

    // Starts after the successful load, so the count below covers the three rejected texts only.
    eng::LogCapture log;
    EXPECT_FALSE(level->LoadLevelText("TTTT\nHHHH", "bad.txt"));
    EXPECT_FALSE(level->LoadLevelText("1\n2147483647", "overflow.txt"));
    // Lowered only now, after the two texts that are to fail for their content.
    OwnParameters(*level).BlockSize = 0.5f;
    EXPECT_FALSE(level->LoadLevelText(kFiveLines, "small.txt"));

    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "bad.txt: the level text has no integer line"));
    // The line number follows the name only when the error has one; the text without an integer
    // line is reported under the bare name.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "overflow.txt:2: "));
    EXPECT_EQ(level->totalDistance, 5);
    EXPECT_EQ(level->roadRoot->GetTransform().Children().size(), roadCount);
    EXPECT_EQ(level->objectRoot->GetTransform().Children().size(), objectCount);
}

TEST_F(RejectedLevelText, WithoutATextAssetNothingChanges) {
    Game::Level* level = NewLevel();
    eng::LogCapture log;
    EXPECT_FALSE(level->LoadLevelText());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "needs a textAsset"));
    // The length the template came with, so the call gave up before writing to the level.
    EXPECT_EQ(level->totalDistance, 200);
    EXPECT_EQ(level->roadRoot->GetTransform().ChildCount(), 0);
}

TEST_F(RejectedLevelText, EmptySegmentListBuildsNoRoad) {
    Game::Level* level = NewLevel();
    // Called directly, an empty list throws instead of logging an error and returning false as
    // LoadLevelText does. The child count below shows that the throw comes before the run-in is
    // built.
    EXPECT_THROW(level->InstantiateRoad({}), eng::EngineError);
    EXPECT_EQ(level->roadRoot->GetTransform().ChildCount(), 0);
}

} // namespace
