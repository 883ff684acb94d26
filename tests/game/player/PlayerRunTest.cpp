// The running player frame by frame: forward steps, the box on the road,
// what is published when, and the faults of its own template.

#include "PlayerTestKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

#include <cmath>

namespace {

// Drives a player frame by frame through the fixture's gameStart, levelEnd and loadLevel events,
// then checks the distances it publishes, its position and its model bounds. The player publishes
// no distance until gameStart fires, so that event comes before the frames being measured.
// Segments and contacts are applied directly between frames.
class PlayerRunTest : public testkit::PlayerFixture {};

TEST_F(PlayerRunTest, PublishesItsDistanceOnlyWhileRunning) {
    testkit::RunFrames(engine, 10);
    EXPECT_TRUE(distances.empty());

    gameStart.OnNext();
    testkit::RunFrames(engine, 10);
    ASSERT_EQ(distances.size(), 10u);
    // Ten distances give nine differences, so the loop starts at 1; each is one frame's forward
    // step of 0.04.
    for (std::size_t i = 1; i < distances.size(); ++i)
        EXPECT_NEAR(distances[i] - distances[i - 1], 0.04f, 1e-5f);

    levelEnd.OnNext();
    EXPECT_FALSE(player->Object().GetComponent<eng::Animator>()->Enabled());
    testkit::RunFrames(engine, 10);
    EXPECT_EQ(distances.size(), 10u);

    // A new load puts it back at the start, stopped, at road height 0.
    loadLevel.OnNext(nullptr);
    EXPECT_EQ(player->GetTransform().Position(), eng::Vec3(0.0f));
    EXPECT_FALSE(player->IsMoving());
}

TEST_F(PlayerRunTest, NothingIsPublishedAfterACrash) {
    gameStart.OnNext();
    testkit::RunFrames(engine, 5);
    // Nothing was grown, so the player cannot pay for the bystander and this contact crashes it.
    player->OnContact(ColliderOf(Person()));
    const std::size_t published = distances.size();
    const eng::Vec3 where = player->GetTransform().Position();
    testkit::RunFrames(engine, 10);
    EXPECT_EQ(distances.size(), published);
    EXPECT_EQ(player->GetTransform().Position(), where);
}

TEST_F(PlayerRunTest, KeepsTheBottomOfItsBoxOnTheRoadAtItsHeightLevel) {
    gameStart.OnNext();
    Grow(4);
    testkit::RunFrames(engine, 60);
    // The feet are on: the box reaches down to them.
    EXPECT_NEAR(player->ModelBounds().Min().y, 0.0f, 0.05f);
    EXPECT_GT(player->ModelBounds().Size().y, 1.2f);

    // 4 + 7 makes 11 segments: two levels cost 2 * 5 = 10, and exactly 10 would crash, so one must
    // be left over.
    Grow(7);
    player->OnContact(Step(2));
    ASSERT_EQ(player->CurrentRoadHeight(), 2);
    testkit::RunFrames(engine, 60);
    EXPECT_NEAR(player->ModelBounds().Min().y, 2 * 1.6f, 0.05f);
}

TEST_F(PlayerRunTest, FaultsOfItsOwnTemplateAreReportedOnce) {
    struct Case {
        const char* what;
        std::function<void(Game::Player&)> spoil;
        const char* error;
    };
    const Case cases[] = {
        {"one foot", [](Game::Player& p) { p.feet.resize(1); }, "it has 1 feet, 2 expected"},
        {"no feet", [](Game::Player& p) { p.feet.clear(); }, "it has 0 feet, 2 expected"},
        {"a local y scale of 0",
         [](Game::Player& p) {
             p.GetTransform().SetLocalScale({1.0f, 0.0f, 1.0f});
         },
         "its local y scale is 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        Grow(3);
        // Spoiled before the start, so all five running frames meet the fault.
        c.spoil(*player);
        eng::LogCapture capture;
        gameStart.OnNext();
        testkit::RunFrames(engine, 5);
        // Counts only lines that open with the player's prefix; a report repeated each frame would
        // give 5 instead of 1.
        int fromThePlayer = 0;
        for (const auto& line : capture.Lines())
            fromThePlayer += line.text.rfind("Player '", 0) == 0 ? 1 : 0;
        EXPECT_EQ(fromThePlayer, 1);
        EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, c.error));
        const eng::Vec3 centre = player->collider->center;
        EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z));
        // The fault does not stop the run: five frames still publish five distances.
        EXPECT_EQ(distances.size(), 5u);
    }
}

} // namespace
