// Procedural generation: segment drawing with scripted draws, the order of
// draws per row, the invariants of generated levels over many seeds, and the
// parameters that cannot make a road.

#include "LevelTestKit.h"

#include "engine/core/Log.h"
#include "game/level/Lanes.h"
#include "game/level/LevelGeneration.h"

#include <cmath>
#include <limits>
#include <set>

namespace {

using Game::CreateSegments;
using Game::GameParameter;
using Game::RoadSegment;
using level_test::Built;
using level_test::ChildrenOf;
using level_test::ScriptedDraws;

// --- segments with scripted draws --------------------------------------------

TEST(CreateSegments, LastSegmentIsCutAtTheLength) {
    // Lengths 14 then 9 (x10); both rise rolls fail.
    ScriptedDraws draws({0.95f, 0.99f, 0.45f, 0.99f});
    // A length draw of 0.95 over the half-open range {5, 15} gives 5 + 9 = 14, so 140 rows; 0.45
    // gives 9, so 90 rows. 140 + 90 = 230 passes the end, so the second segment stops at 200.
    EXPECT_EQ(CreateSegments(200, GameParameter{}), (std::vector<RoadSegment>{{0, 140, 0}, {140, 200, 0}}));
    // The last segment makes its rise roll too, although no segment follows it: two draws each for
    // two segments.
    EXPECT_EQ(draws.Used(), 4u);
}

TEST(CreateSegments, ARiseRaisesTheNextSegmentAndIsDrawnAfterTheRoll) {
    // Length 14, rise roll 0.1 < 0.35 succeeds, rise draw 3; length 9, roll fails.
    ScriptedDraws draws({0.95f, 0.1f, 0.5f, 0.45f, 0.99f});
    // The rise draw of 0.5 over {1, 5} gives 1 + 2 = 3. It lifts the segment after the roll; the
    // first one stays at height 0.
    EXPECT_EQ(CreateSegments(200, GameParameter{}), (std::vector<RoadSegment>{{0, 140, 0}, {140, 200, 3}}));
    EXPECT_EQ(draws.Used(), 5u);
}

TEST(CreateSegments, ShortRoadIsOneSegment) {
    // The first draw gives the shortest length, 50 rows, which is cut to 30. The roll of 0
    // succeeds and the third value is there for its rise, but no further segment exists to be
    // lifted.
    ScriptedDraws draws({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(CreateSegments(30, GameParameter{}), (std::vector<RoadSegment>{{0, 30, 0}}));
}

TEST(CreateSegments, NoRowsOrRejectedParametersGiveNoSegment) {
    // With an empty script a single draw reports a failure, so both cases have to be turned away
    // before anything random is asked for.
    ScriptedDraws draws({});
    EXPECT_TRUE(CreateSegments(0, GameParameter{}).empty());
    GameParameter zeroLength;
    // The upper end is exclusive, so the only length here is 0, and a road made of such segments
    // would never get nearer its end.
    zeroLength.SegmentLengthRange = {0, 1};
    EXPECT_TRUE(CreateSegments(200, zeroLength).empty());
    EXPECT_EQ(draws.Used(), 0u);
}

// --- parameter limits ----------------------------------------------------------

TEST(GenerationParameters, Limits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        Game::IntPair length;
        Game::IntPair rise;
        int total;
        bool accepted;
    };
    // Length ranges exclude their upper end, so {1, 2} holds one value and {5, 5} none, while a
    // rise range with equal ends still counts as one value. Lengths are multiplied by 10: with an
    // upper end of kMax / 10 + 1 the longest is 214748364, or 2147483640 rows, which still fits an
    // int. Heights add up over the segments, so a rise range can be too large even where a single
    // rise would fit.
    const Case cases[] = {
        {"defaults", {5, 15}, {1, 5}, 200, true},
        {"one draw value", {1, 2}, {1, 5}, 200, true},
        {"a rise range of one value", {5, 15}, {2, 2}, 200, true},
        {"falling rises", {5, 15}, {-3, 0}, 200, true},
        {"a length that can be 0", {0, 15}, {1, 5}, 200, false},
        {"negative lengths", {-5, 5}, {1, 5}, 200, false},
        {"an empty length range", {5, 5}, {1, 5}, 200, false},
        {"a reversed length range", {15, 5}, {1, 5}, 200, false},
        {"lengths beyond 32 bits", {5, kMax}, {1, 5}, 200, false},
        {"the largest length that fits", {5, kMax / 10 + 1}, {1, 5}, 200, true},
        {"a reversed rise range", {5, 15}, {5, 1}, 200, false},
        {"heights beyond 32 bits", {1, 2}, {1, kMax}, 200, false},
        {"no rows", {5, 15}, {1, 5}, 0, false},
        {"negative rows", {5, 15}, {1, 5}, -10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameParameter p;
        p.SegmentLengthRange = c.length;
        p.ElevationHeightRange = c.rise;
        // The check returns a message only when it rejects, so an empty optional means accepted.
        EXPECT_EQ(!Game::GenerationParameterError(p, c.total).has_value(), c.accepted);
    }
}

// --- generated levels ---------------------------------------------------------------

class Generation : public level_test::LevelTest {
protected:
    // The segment holding `row`.
    static const RoadSegment* SegmentAt(const std::vector<RoadSegment>& segments, int row) {
        // The end row is exclusive: a row equal to one segment's EndDistance belongs to the next
        // segment, so no row matches two.
        for (const RoadSegment& s : segments)
            if (row >= s.StartDistance && row < s.EndDistance) return &s;
        return nullptr;
    }

    // Checks everything a generated level promises; returns the rows that got an object.
    static std::set<int> CheckLevel(const Game::Level& level) {
        // Margin, lane count and block size are read from the level itself, so the object checks
        // follow whatever a test changed through OwnParameters. The road's scale and the segment
        // limits below are fixed numbers and hold only for tests that leave those values alone.
        const GameParameter& p = *level.gameParameter;
        const std::vector<RoadSegment>& segments = level.Segments;
        std::set<int> rows;
        EXPECT_EQ(level.roadRoot->GetTransform().LocalScale(), eng::Vec3(4.0f, 1.0f, 1.0f) * 1.6f);

        // Segments: contiguous from row 0 to the end, lengths of 50 to 140 in
        // steps of 10 (the last may be cut), heights from 0 rising by 1 to 4.
        EXPECT_FALSE(segments.empty());
        // EXPECT does not stop the function, and front() and back() on an empty vector are
        // undefined.
        if (segments.empty()) return rows;
        EXPECT_EQ(segments.front().StartDistance, 0);
        EXPECT_EQ(segments.front().Height, 0);
        EXPECT_EQ(segments.back().EndDistance, level.totalDistance);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const RoadSegment& s = segments[i];
            // The last segment is left out here: it has no successor, and the cut at the road's
            // end can leave it with fewer than 50 rows or a length that is no multiple of 10.
            if (i + 1 < segments.size()) {
                EXPECT_EQ(s.Length() % 10, 0);
                EXPECT_GE(s.Length(), 50);
                EXPECT_EQ(segments[i + 1].StartDistance, s.EndDistance);
                const int rise = segments[i + 1].Height - s.Height;
                EXPECT_TRUE(rise == 0 || (rise >= 1 && rise <= 4)) << "rise " << rise;
            }
            EXPECT_GT(s.Length(), 0);
            EXPECT_LE(s.Length(), 140);
        }

        // Road: run-in, a road piece and a step per segment, run-out, finish.
        const std::vector<Built> road = ChildrenOf(level, *level.roadRoot);
        // Two objects for each segment plus run-in, run-out and finish: three segments make 9
        // children.
        EXPECT_EQ(road.size(), segments.size() * 2 + 3);
        // The same condition again as a guard, because the indexing below would run past the end
        // of a shorter list.
        if (road.size() == segments.size() * 2 + 3) {
            for (std::size_t i = 0; i < segments.size(); ++i) {
                // Pieces start one block below ground level, at y -1, so the scale is one more
                // than the height: a segment at height 3 gets 4.
                const float h = static_cast<float>(segments[i].Height) + 1.0f;
                const float start = static_cast<float>(segments[i].StartDistance);
                // Child order is build order. Index 0 is the run-in, so segment 0 has its road
                // piece at 1 and its step at 2, segment 1 at 3 and 4.
                EXPECT_EQ(road[1 + 2 * i].kind, "road");
                EXPECT_EQ(road[1 + 2 * i].scale, eng::Vec3(1, h, static_cast<float>(segments[i].Length())));
                EXPECT_EQ(road[2 + 2 * i].kind, "step");
                EXPECT_EQ(road[2 + 2 * i].position, eng::Vec3(0, -1, start));
                EXPECT_EQ(road[2 + 2 * i].scale, eng::Vec3(1, h, 1));
            }
            EXPECT_EQ(road.back().kind, "finish");
            // Road children are placed in blocks because the root carries the scale, so z is the
            // row number itself. Objects further down have the block size already multiplied in.
            EXPECT_EQ(road.back().position.z, static_cast<float>(level.totalDistance));
        }

        // Objects: at most one per row, on a lane, at their segment's height,
        // in the rows from ObjectStartMargin up to the row before the finish.
        for (const Built& object : ChildrenOf(level, *level.objectRoot)) {
            // Rounded, not truncated: dividing a float product by 1.6 again may land just under
            // the whole number, and a cast alone would then name the row before.
            const int row = static_cast<int>(std::lround(object.position.z / p.BlockSize));
            EXPECT_TRUE(rows.insert(row).second) << "two objects in row " << row;
            EXPECT_GE(row, p.ObjectStartMargin);
            EXPECT_LT(row, level.totalDistance);
            const RoadSegment* s = SegmentAt(segments, row);
            // There is no segment to take a height from when the row lies off the road. The row
            // checks above have reported that already, so the object is skipped to avoid a null
            // pointer.
            if (!s) continue;
            const float height = static_cast<float>(s->Height) + (object.kind == "food" ? 0.1f : 0.0f);
            EXPECT_TRUE(object.kind == "food" || object.kind == "person") << object.kind;
            bool onALane = false;
            // The comparison is exact, so the expected position is first put together in blocks
            // and then multiplied by BlockSize as one vector. Scaling in another order could
            // differ in the last bit.
            for (int lane = 0; lane < p.HorizontalBlockCount; ++lane)
                onALane |= object.position == eng::Vec3(Game::GetXPosByIndex(lane, p.HorizontalBlockCount),
                                                        height, static_cast<float>(row)) *
                                                  p.BlockSize;
            EXPECT_TRUE(onALane) << object.kind << " in row " << row << " at x " << object.position.x << " y "
                                 << object.position.y;
        }
        return rows;
    }
};

TEST(CreateSegments, InvariantsHoldOverManySeeds) {
    // Gathers the segment counts that occur. Lengths of 50 to 140 allow at most 200 / 50 = 4
    // segments and at least 2, and the comparison after the loop also fails if one of these counts
    // never turns up.
    std::set<std::size_t> counts;
    for (std::uint64_t seed = 1; seed <= 2000; ++seed) {
        eng::Random::Seed(seed);
        const std::vector<RoadSegment> segments = CreateSegments(200, GameParameter{});
        counts.insert(segments.size());
        ASSERT_FALSE(segments.empty());
        ASSERT_EQ(segments.front().StartDistance, 0);
        ASSERT_EQ(segments.front().Height, 0);
        ASSERT_EQ(segments.back().EndDistance, 200);
        for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
            const int length = segments[i].Length();
            ASSERT_TRUE(length % 10 == 0 && length >= 50 && length <= 140)
                << "seed " << seed << ": " << length;
            ASSERT_EQ(segments[i + 1].StartDistance, segments[i].EndDistance);
            const int rise = segments[i + 1].Height - segments[i].Height;
            ASSERT_TRUE(rise == 0 || (rise >= 1 && rise <= 4)) << "seed " << seed << ": rise " << rise;
        }
        ASSERT_GT(segments.back().Length(), 0);
        ASSERT_LE(segments.back().Length(), 140);
    }
    // A level of 200 rows has two to four segments.
    EXPECT_EQ(counts, (std::set<std::size_t>{2, 3, 4}));
}

TEST_F(Generation, LevelInvariantsHoldOverSeeds) {
    // With both rates at 0.75, food takes 3/4 of the rows and bystanders 3/4 of the remaining
    // quarter: 0.75 + 0.1875 = 15/16, about 183 objects a level.
    std::size_t objects = 0;
    constexpr int kSeeds = 8;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        eng::Random::Seed(seed);
        Game::Level* level = NewLevel("Levels/Level1");
        ASSERT_TRUE(level->GenerateLevel());
        objects += CheckLevel(*level).size();
        eng::Engine::DestroyImmediate(&level->Object());
    }
    // 195 rows each, 15 in 16 with an object on average.
    EXPECT_NEAR(static_cast<double>(objects) / kSeeds, 195.0 * 15.0 / 16.0, 10.0);
}

TEST_F(Generation, DrawsInTheOrderFoodRollBystanderRollCreationLane) {
    Game::Level* level = NewLevel("Levels/Level1");
    // How many numbers each object's creation handlers draw (a bystander picks its animation phase).
    auto creationDraws = [&](const eng::TemplateRef& source) {
        // The counter must be gone before the real script is installed, since its destructor
        // clears the random source. Living inside the lambda ensures that. The 64 values are an
        // upper limit; a template that draws more reports a failure.
        ScriptedDraws counter(std::vector<float>(64, 0.5f));
        eng::Engine::DestroyImmediate(eng::Instantiate(source));
        return counter.Used();
    };
    const std::size_t foodDraws = creationDraws(level->foodTemplate);
    const std::size_t personDraws = creationDraws(level->personTemplate);

    // Thirty rows with a margin of 28 leave just rows 28 and 29 for objects, which keeps the
    // script short.
    level->totalDistance = 30;
    OwnParameters(*level).ObjectStartMargin = 28;
    // Segment: length, rise roll. Row 28: food roll succeeds, the food's own
    // draws, lane 2. Row 29: food roll fails, bystander roll succeeds, the
    // bystander's own draws, lane 0.
    std::vector<float> script = {0.0f, 0.99f, 0.1f};
    // An object is created before its lane is drawn, so its own draws belong between its roll and
    // its lane.
    script.insert(script.end(), foodDraws, 0.5f);
    // These values span two rows: 0.6 of four lanes is lane 2 for the food, then 0.9 fails the
    // food roll and 0.2 passes the bystander roll of row 29.
    script.insert(script.end(), {0.6f, 0.9f, 0.2f});
    script.insert(script.end(), personDraws, 0.5f);
    script.push_back(0.0f);
    ScriptedDraws draws(script);
    ASSERT_TRUE(level->GenerateLevel());
    // Too many draws fail inside the script; this catches too few.
    EXPECT_EQ(draws.Used(), script.size());
    const std::vector<Built> objects = ChildrenOf(*level, *level->objectRoot);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].kind, "food");
    EXPECT_EQ(objects[0].position, eng::Vec3(0.5f, 0.1f, 28) * 1.6f);
    EXPECT_EQ(objects[1].kind, "person");
    EXPECT_EQ(objects[1].position, eng::Vec3(-1.5f, 0, 29) * 1.6f);
}

TEST_F(Generation, RatesAndMargins) {
    struct Case {
        const char* name;
        float food, enemy, elevate;
        int margin;
        std::size_t foods, persons; // expected counts over 195 rows (margin 5, 200 rows)
    };
    // The full count is 200 - 5 = 195 rows. A margin of 200 starts after the last row, 199, so
    // even rates of 1 place nothing.
    const Case cases[] = {
        {"food everywhere", 1.0f, 0.0f, 0.35f, 5, 195, 0},
        {"bystanders everywhere", 0.0f, 1.0f, 0.35f, 5, 0, 195},
        {"nothing", 0.0f, 0.0f, 0.35f, 5, 0, 0},
        {"margin past the end", 1.0f, 1.0f, 0.35f, 200, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::Level* level = NewLevel("Levels/Level1");
        GameParameter& p = OwnParameters(*level);
        p.FoodRate = c.food;
        p.EnemyRate = c.enemy;
        p.ElevatePercentage = c.elevate;
        p.ObjectStartMargin = c.margin;
        ASSERT_TRUE(level->GenerateLevel());
        // Called for its checks alone; the returned rows are not needed.
        CheckLevel(*level);
        std::size_t foods = 0, persons = 0;
        // Everything that is not food counts as a bystander here, which holds because CheckLevel
        // has just reported any other kind.
        for (const Built& object : ChildrenOf(*level, *level->objectRoot))
            (object.kind == "food" ? foods : persons) += 1;
        EXPECT_EQ(foods, c.foods);
        EXPECT_EQ(persons, c.persons);
        eng::Engine::DestroyImmediate(&level->Object());
    }
}

TEST_F(Generation, NoElevationKeepsTheRoadFlat) {
    Game::Level* level = NewLevel("Levels/Level1");
    OwnParameters(*level).ElevatePercentage = 0.0f;
    ASSERT_TRUE(level->GenerateLevel());
    for (const RoadSegment& s : level->Segments)
        EXPECT_EQ(s.Height, 0);
}

TEST_F(Generation, GeneratingTwiceAddsASecondRoad) {
    Game::Level* level = NewLevel("Levels/Level1");
    ASSERT_TRUE(level->GenerateLevel());
    const std::size_t first = level->Segments.size();
    const int roadAfterFirst = level->roadRoot->GetTransform().ChildCount();
    ASSERT_TRUE(level->GenerateLevel());
    // Segments describes the latest road only, while roadRoot keeps the children of both. The
    // growth therefore has to match the second segment list, not the sum of the two.
    EXPECT_EQ(level->roadRoot->GetTransform().ChildCount(),
              roadAfterFirst + static_cast<int>(level->Segments.size() * 2 + 3));
    EXPECT_GE(first, 2u);
}

TEST_F(Generation, RejectedParametersGenerateNothingAndLogOneError) {
    struct Case {
        const char* name;
        // A captureless lambda converts to this plain function pointer. It takes the level as
        // well, because the row count is stored there and not in the parameters.
        void (*change)(Game::Level&, GameParameter&);
    };
    const Case cases[] = {
        {"zero length",
         [](Game::Level&, GameParameter& p) {
             p.SegmentLengthRange = {0, 3};
         }},
        {"reversed length",
         [](Game::Level&, GameParameter& p) {
             p.SegmentLengthRange = {15, 5};
         }},
        {"length x 10 overflows",
         [](Game::Level&, GameParameter& p) {
             p.SegmentLengthRange = {5, std::numeric_limits<int>::max()};
         }},
        {"reversed rise",
         [](Game::Level&, GameParameter& p) {
             p.ElevationHeightRange = {5, 1};
         }},
        {"no rows", [](Game::Level& l, GameParameter&) { l.totalDistance = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::Level* level = NewLevel("Levels/Level1");
        c.change(*level, OwnParameters(*level));
        // Created after the level is loaded and changed, so that only messages from GenerateLevel
        // are counted.
        eng::LogCapture log;
        EXPECT_FALSE(level->GenerateLevel());
        EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "nothing generated"));
        // The root still has its unit scale, so the parameters are checked before the road root is
        // touched, not just before the first piece is built.
        EXPECT_EQ(level->roadRoot->GetTransform().LocalScale(), eng::Vec3(1.0f));
        EXPECT_EQ(level->roadRoot->GetTransform().ChildCount(), 0);
        EXPECT_EQ(level->objectRoot->GetTransform().ChildCount(), 0);
        EXPECT_TRUE(level->Segments.empty());
        eng::Engine::DestroyImmediate(&level->Object());
    }
}

} // namespace
