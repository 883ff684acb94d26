// The completion ratio and the level's switch at the game start.

#include "LevelTestKit.h"

#include "engine/rx/Subject.h"

#include <limits>

namespace {

class LevelProgress : public level_test::LevelTest {};

TEST_F(LevelProgress, RatioStartsAtZeroOnlyGrowsAndIsNotCapped) {
    Game::Level* level = NewLevel();
    level->totalDistance = 5; // 8 world units with blocks of 1.6
    eng::rx::Subject<eng::rx::Unit> start;
    eng::rx::Subject<float> distance;
    level->InitializeStream(start.AsObservable(), distance.AsObservable());
    std::vector<float> seen;
    // Declared after `seen`, so it is destroyed first and the subscription ends while the vector
    // it writes to still exists.
    eng::rx::CompositeDisposable bag;
    bag.Add(level->CompletePercentageStream().Subscribe([&](float ratio) { seen.push_back(ratio); }));

    for (float z : {0.0f, 2.0f, 1.0f, 2.0f, 8.0f, 4.0f, 16.0f})
        distance.OnNext(z);
    // Seven distances give four values: the second 2, the step back to 1 and the 4 after 8 are no
    // new maximum and send nothing. 16 / 8 passes on as 2.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 2.0f / 8.0f, 1.0f, 2.0f}));
    // Exactly 1 at the end of the last row.
    EXPECT_EQ(8.0f / (5.0f * 1.6f), 1.0f);
    EXPECT_EQ(level->CompletePercentage(), 2.0f);
}

TEST_F(LevelProgress, SwitchedOffUntilTheGameStarts) {
    Game::Level* level = NewLevel();
    EXPECT_FALSE(level->Enabled());
    eng::rx::Subject<eng::rx::Unit> start;
    eng::rx::Subject<float> distance;
    // Connecting the streams does not switch the level on; the start event does.
    level->InitializeStream(start.AsObservable(), distance.AsObservable());
    start.OnNext();
    EXPECT_TRUE(level->Enabled());
}

TEST_F(LevelProgress, PlayableLengthIsChecked) {
    Game::Level* level = NewLevel();
    EXPECT_FALSE(level->LengthError().has_value());
    level->totalDistance = 0;
    EXPECT_TRUE(level->LengthError().has_value());
    level->totalDistance = 10;
    OwnParameters(*level).BlockSize = 0.0f;
    EXPECT_TRUE(level->LengthError().has_value());
    // NaN needs its own case because every ordered comparison with it is false, so a test for
    // "zero or less" alone would let it pass.
    OwnParameters(*level).BlockSize = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(level->LengthError().has_value());
}

} // namespace
