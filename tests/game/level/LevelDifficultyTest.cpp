// The difficulty curve: generation values moved by level number, stopped at
// their caps, and the level templates a level number plays.

#include "LevelTestKit.h"

#include "engine/core/EngineError.h"
#include "game/level/LevelDifficulty.h"
#include "game/level/LevelTemplates.h"

#include <cmath>
#include <limits>

namespace {

using Game::GameParameter;
using Game::IntPair;
using Game::ParametersForLevel;

struct GenerationValues {
    float food, enemy, elevate;
    IntPair rise, length;
};

GenerationValues Of(const GameParameter& p) {
    return {p.FoodRate, p.EnemyRate, p.ElevatePercentage, p.ElevationHeightRange, p.SegmentLengthRange};
}

// A curve on every generation value: rates down or up, the rise range up by
// one block every other level, segments shorter by one ten every fourth.
GameParameter Curved() {
    GameParameter p;
    p.FoodRatePerLevel = -0.05f;
    p.FoodRateCap = 0.5f;
    p.EnemyRatePerLevel = 0.05f;
    p.EnemyRateCap = 0.95f;
    p.ElevatePercentagePerLevel = 0.1f;
    p.ElevatePercentageCap = 1.0f;
    p.ElevationHeightRangePerLevel = 0.5f;
    p.ElevationHeightRangeCap = {2, 8}; // the low end stops a block up
    p.SegmentLengthRangePerLevel = -0.25f;
    p.SegmentLengthRangeCap = {4, 9};
    return p;
}

TEST(Difficulty, ValuesMoveWithTheLevelAndStopAtTheirCaps) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        GameParameter parameters;
        int level;
        GenerationValues expected;
    };
    const GameParameter defaults;
    GameParameter farCap = Curved();
    farCap.FoodRateCap = 0.9f;               // the step goes down, the cap is above: no move
    farCap.ElevationHeightRangeCap = {1, 3}; // the same for a pair
    GameParameter notANumber = Curved();
    notANumber.EnemyRatePerLevel = std::nanf("");
    const Case cases[] = {
        {"defaults, level 1", defaults, 1, {0.75f, 0.75f, 0.35f, {1, 5}, {5, 15}}},
        {"defaults, level 50", defaults, 50, {0.75f, 0.75f, 0.35f, {1, 5}, {5, 15}}},
        {"defaults, the last level number", defaults, kMax, {0.75f, 0.75f, 0.35f, {1, 5}, {5, 15}}},
        {"a curve, level 1", Curved(), 1, {0.75f, 0.75f, 0.35f, {1, 5}, {5, 15}}},
        {"a curve, level 0 and below stay at level 1", Curved(), -3, {0.75f, 0.75f, 0.35f, {1, 5}, {5, 15}}},
        {"a curve, level 2: half a block is no block yet", Curved(), 2, {0.7f, 0.8f, 0.45f, {1, 5}, {5, 15}}},
        {"a curve, level 3", Curved(), 3, {0.65f, 0.85f, 0.55f, {2, 6}, {5, 15}}},
        {"a curve, level 5", Curved(), 5, {0.55f, 0.95f, 0.75f, {2, 7}, {4, 14}}},
        {"a curve, level 9: rates at their caps", Curved(), 9, {0.5f, 0.95f, 1.0f, {2, 8}, {4, 13}}},
        {"a curve, the last level number: every cap", Curved(), kMax, {0.5f, 0.95f, 1.0f, {2, 8}, {4, 9}}},
        {"caps on the far side of the step", farCap, 20, {0.75f, 0.95f, 1.0f, {1, 5}, {4, 11}}},
        {"a step that is not a number", notANumber, 20, {0.5f, 0.75f, 1.0f, {2, 8}, {4, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameParameter moved = ParametersForLevel(c.parameters, c.level);
        const GenerationValues got = Of(moved);
        EXPECT_NEAR(got.food, c.expected.food, 1e-5);
        EXPECT_NEAR(got.enemy, c.expected.enemy, 1e-5);
        EXPECT_NEAR(got.elevate, c.expected.elevate, 1e-5);
        EXPECT_EQ(got.rise, c.expected.rise);
        EXPECT_EQ(got.length, c.expected.length);
        // Nothing but the generation values moves.
        EXPECT_EQ(moved.EnemySegment, c.parameters.EnemySegment);
        EXPECT_EQ(moved.ObjectStartMargin, c.parameters.ObjectStartMargin);
        EXPECT_EQ(moved.FoodRatePerLevel, c.parameters.FoodRatePerLevel);
    }
}

class DifficultyLevels : public level_test::LevelTest {};

TEST_F(DifficultyLevels, GenerationUsesTheValuesOfItsLevel) {
    // Flat on level 1; from level 2 on every segment rises, bystanders fill every row.
    auto generate = [&](int number) {
        Game::Level* level = NewLevel("Levels/Level1");
        GameParameter& p = OwnParameters(*level);
        p = GameParameter{};
        p.ElevatePercentage = 0.0f;
        p.ElevatePercentagePerLevel = 1.0f;
        p.ElevatePercentageCap = 1.0f;
        p.FoodRate = 0.0f;
        p.EnemyRate = 0.0f;
        p.EnemyRatePerLevel = 1.0f;
        p.EnemyRateCap = 1.0f;
        EXPECT_TRUE(level->GenerateLevel(number));
        return level;
    };
    const Game::Level* first = generate(1);
    for (const Game::RoadSegment& s : first->Segments)
        EXPECT_EQ(s.Height, 0);
    EXPECT_EQ(first->objectRoot->GetTransform().ChildCount(), 0);

    const Game::Level* second = generate(2);
    ASSERT_GE(second->Segments.size(), 2u);
    for (std::size_t i = 1; i < second->Segments.size(); ++i)
        EXPECT_GT(second->Segments[i].Height, second->Segments[i - 1].Height);
    EXPECT_EQ(second->objectRoot->GetTransform().ChildCount(), 195);
}

// The shipped game has 100 templates: Level0 is hand-made, the others empty.
TEST_F(DifficultyLevels, AGeneratedLevelNeverLoadsATemplateThatHoldsARoad) {
    struct Case {
        int number;
        const char* path;
    };
    const std::size_t roots = engine.Roots().size();
    const Case cases[] = {{0, "Levels/Level0"},   {1, "Levels/Level1"},   {99, "Levels/Level99"},
                          {100, "Levels/Level1"}, {200, "Levels/Level1"}, {250, "Levels/Level50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Game::LevelTemplateInstance chosen = Game::InstantiateLevelTemplate(c.number, 100, nullptr);
        EXPECT_EQ(chosen.path, c.path);
        ASSERT_NE(chosen.level, nullptr);
        EXPECT_EQ(chosen.level->HoldsAuthoredContent(), c.number == 0);
        eng::Engine::DestroyImmediate(chosen.root);
    }
    // With the hand-made level alone there is nothing to generate onto.
    EXPECT_THROW((void)Game::InstantiateLevelTemplate(1, 1, nullptr), eng::EngineError);
    EXPECT_EQ(engine.Roots().size(), roots); // the template passed over is gone
}

} // namespace
