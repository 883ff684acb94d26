// Winnability on small level texts: a level won only by one lane choice, a
// level that cannot be won, the exact crash thresholds of bystanders and
// steps, food out of reach (and on a last row the box never reaches), the steering model, and the dynamic
// programme against every run a player can make on random small roads.

#include <gtest/gtest.h>

#include "game/designer/LevelTextCheck.h"
#include "game/designer/Winnability.h"
#include "tests/support/LevelLines.h"

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Game::PathEventKind;

Game::LevelPlan Plan(const std::string& text, int lanes = 4) {
    const Game::LevelTextCheck check = Game::CheckLevelText(text, 1.6f, lanes);
    EXPECT_TRUE(check.plan) << text;
    return check.plan ? *check.plan : Game::LevelPlan{};
}

Game::PlayerRules Rules(int enemy = 3, int perBlock = 5, int rowsPerLaneChange = 1) {
    Game::GameParameter p;
    p.EnemySegment = enemy;
    p.BoneSegmentPerBlock = perBlock;
    return Game::PlayerRulesFrom(p, rowsPerLaneChange);
}

TEST(Winnability, WonOnlyByOneLaneChoice) {
    // Bystanders fill three lanes of line 4 before any food: only lane 1 passes, and the character
    // (starting on the axis between lanes 2 and 3) must be there by then.
    const Game::LevelPlan plan = Plan("....\n....\n....\n.TTT\n..H.\n0");
    const Game::Winnability w = Game::AnalyseWinnability(plan, Rules());
    ASSERT_TRUE(w.winnable);
    ASSERT_EQ(w.lanes.size(), 6u);
    EXPECT_EQ(w.lanes[0], Game::kOnAxis);
    EXPECT_EQ(w.lanes[3], 0);
    EXPECT_EQ(w.finalSegments, 0); // lane 3 of line 5 is two lanes away
    // Taking lane 3 on line 3 leaves lane 1 out of reach; leaving lane 1 on line 4 crashes.
    ASSERT_EQ(w.dangers.size(), 2u);
    EXPECT_EQ(w.dangers[0].row, 2);
    ASSERT_EQ(w.dangers[0].lanes.size(), 1u);
    EXPECT_EQ(w.dangers[0].lanes[0].lane, 2);
    EXPECT_FALSE(w.dangers[0].lanes[0].crashesHere);
    EXPECT_EQ(w.dangers[1].row, 3);
    ASSERT_EQ(w.dangers[1].lanes.size(), 1u);
    EXPECT_EQ(w.dangers[1].lanes[0].lane, 1);
    EXPECT_TRUE(w.dangers[1].lanes[0].crashesHere);

    // On five lanes the character starts in lane 3; with lane changes only every second row,
    // lane 1 is out of reach by line 3.
    const Game::LevelPlan five = Plan(".....\n.....\n.TTTT\n0", 5);
    EXPECT_FALSE(Game::AnalyseWinnability(five, Rules(3, 5, 2)).winnable);
    EXPECT_TRUE(Game::AnalyseWinnability(five, Rules(3, 5, 1)).winnable);
}

TEST(Winnability, LevelsThatCannotBeWon) {
    // A bystander in every lane before any food.
    const Game::Winnability wall = Game::AnalyseWinnability(Plan("....\nTTTT\n0"), Rules());
    EXPECT_FALSE(wall.winnable);
    EXPECT_EQ(wall.deadRow, 1);
    ASSERT_EQ(wall.deadEnd.size(), 3u); // the axis, or one lane change from it to lane 2 or 3
    for (const Game::DeadEndLane& d : wall.deadEnd) {
        EXPECT_EQ(d.stoppedBy, PathEventKind::Bystander);
        EXPECT_EQ(d.bestSegments, 0);
    }
    ASSERT_FALSE(wall.events.empty());
    EXPECT_TRUE(wall.events.back().crashed);

    // One food, then a step that costs five.
    const Game::Winnability step = Game::AnalyseWinnability(Plan(".H..\n1\n....\n0"), Rules());
    EXPECT_FALSE(step.winnable);
    EXPECT_EQ(step.deadRow, 2);
    ASSERT_FALSE(step.deadEnd.empty());
    EXPECT_EQ(step.deadEnd[0].stoppedBy, PathEventKind::Step);
    EXPECT_EQ(step.deadEnd[0].cost, 5);
    EXPECT_EQ(step.deadEnd[1].bestSegments, 1);

    // A character that does not run finishes nothing.
    Game::GameParameter still;
    still.RunSpeed = 0.0f;
    const Game::Winnability stopped = Game::AnalyseWinnability(Plan("....\n0"), Game::PlayerRulesFrom(still));
    EXPECT_FALSE(stopped.winnable);
    ASSERT_TRUE(stopped.notAnalysed);
}

TEST(Winnability, CrashesWhenTheCostTakesEverySegment) {
    struct Case {
        const char* name;
        std::string text;
        bool winnable;
        std::int64_t margin;
    };
    // Five lanes: the character starts in the middle lane and meets one cell a row.
    const std::vector<Case> cases = {
        {"three food, a wall of bystanders costing three", test_support::RepeatLine("HHHHH", 3) + "TTTTT\n0",
         false, 0},
        {"four food keep one", test_support::RepeatLine("HHHHH", 4) + "TTTTT\n0", true, 0},
        {"ten food, a rise of two costing ten", test_support::RepeatLine("HHHHH", 10) + "2\n.....\n0", false,
         0},
        {"eleven food keep one", test_support::RepeatLine("HHHHH", 11) + "2\n.....\n0", true, 0},
        {"twelve food keep two", test_support::RepeatLine("HHHHH", 12) + "2\n.....\n0", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Game::Winnability w = Game::AnalyseWinnability(Plan(c.text, 5), Rules());
        EXPECT_EQ(w.winnable, c.winnable);
        if (c.winnable) {
            ASSERT_TRUE(w.tightestMargin);
            EXPECT_EQ(*w.tightestMargin, c.margin);
        }
    }
}

TEST(Winnability, FoodOutOfReachCountsAsMissed) {
    // Six food pay the step; the food on the first row of the raised stretch stands inside the step.
    const Game::Winnability w =
        Game::AnalyseWinnability(Plan(test_support::RepeatLine(".H..", 6) + "1\n.H..\n.H..\n0"), Rules());
    ASSERT_TRUE(w.winnable);
    EXPECT_EQ(w.foodEaten, 7);
    EXPECT_EQ(w.foodMissed, 1);
    EXPECT_EQ(w.stepsClimbed, 1);
    EXPECT_EQ(w.finalSegments, 2);

    // The character stops at the finish; its box, trailing it the more the
    // more segments it has, still reaches the last row of a short level but
    // not that of a long one gathered with two food a row on the axis.
    Game::PlayerRules measured = Rules();
    // The boxes as the shipped templates have them: an object's box stands 0.5 to 1.1 ahead of it.
    measured.contact = Game::ContactGeometry{};
    measured.contact->food = {0.5f, 0.5f, 1.1f};
    measured.contact->person = {0.3f, 0.55f, 1.05f};
    measured.blockSize = 1.6;
    const Game::Winnability shortRun =
        Game::AnalyseWinnability(Plan(test_support::RepeatLine(".HH.", 10) + "0"), measured);
    EXPECT_EQ(shortRun.finalSegments, 20);
    const Game::Winnability longRun =
        Game::AnalyseWinnability(Plan(test_support::RepeatLine(".HH.", 60) + "0"), measured);
    EXPECT_EQ(longRun.finalSegments, 118);

    // Objects beside the road are never met.
    const Game::Winnability beside = Game::AnalyseWinnability(Plan("....T\n0"), Rules());
    EXPECT_TRUE(beside.winnable);
    EXPECT_EQ(beside.bystandersHit, 0);
}

TEST(Winnability, SteeringModelFromTheTuning) {
    struct Case {
        const char* name;
        float runSpeed;
        float inputMultiplier;
        int rowsPerLaneChange;
        bool runs;
    };
    // A row takes 1.6 / (RunSpeed x 0.04 x 60) s; a lane change 1.6 / InputMultiplier / 0.5 s.
    const Case cases[] = {
        {"defaults: 0.67 s a row, 0.21 s a change", 1.0f, 15.0f, 1, true},
        {"three times the speed: 0.22 s a row", 3.0f, 15.0f, 1, true},
        {"ten times the speed: 0.067 s a row", 10.0f, 15.0f, 4, true},
        {"weak steering: 2.1 s a change", 1.0f, 1.5f, 4, true},
        {"steering inverted works the same", 1.0f, -15.0f, 1, true},
        {"no steering", 1.0f, 0.0f, 0, true},
        {"no running", 0.0f, 15.0f, 0, false},
        {"running backwards", -1.0f, 15.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::GameParameter p;
        p.RunSpeed = c.runSpeed;
        p.InputMultiplier = c.inputMultiplier;
        const Game::PlayerRules rules = Game::PlayerRulesFrom(p);
        EXPECT_EQ(rules.rowsPerLaneChange, c.rowsPerLaneChange);
        EXPECT_EQ(!rules.notRunning.has_value(), c.runs);
    }
    EXPECT_EQ(Game::PlayerRulesFrom(Game::GameParameter{}, 3).rowsPerLaneChange, 3);
    EXPECT_EQ(Game::StartLanes(4), (std::vector<int>{Game::kOnAxis}));
    EXPECT_EQ(Game::StartLanes(5), (std::vector<int>{2}));
    EXPECT_EQ(Game::StartLanes(1), (std::vector<int>{0}));
}

// Every run the steering model allows, tried one by one.
struct BruteForce {
    const Game::LevelPlan& plan;
    const Game::PlayerRules& rules;
    std::optional<std::int64_t> best; // most segments at the end of a winning run

    static bool Survives(const std::vector<Game::PathEvent>& events) {
        for (const Game::PathEvent& e : events)
            if (e.crashed) return false;
        return true;
    }
    static std::int64_t Final(const std::vector<Game::PathEvent>& events) {
        return events.empty() ? 0 : events.back().after;
    }

    // Extends `lanes` to every row; `sinceChange` counts rows since the last lane change.
    void Walk(std::vector<int>& lanes, int sinceChange,
              const std::function<void(const std::vector<int>&)>& visit) {
        if (static_cast<int>(lanes.size()) == plan.rows) {
            visit(lanes);
            return;
        }
        const int here = lanes.back();
        // From the axis half a lane to either middle lane; nothing steers back onto it.
        const std::vector<int> next = here == Game::kOnAxis
                                          ? std::vector<int>{here, plan.lanes / 2 - 1, plan.lanes / 2}
                                          : std::vector<int>{here, here - 1, here + 1};
        for (const int lane : next) {
            const bool change = lane != here;
            const bool onAxis = lane == Game::kOnAxis && here == Game::kOnAxis;
            if (!onAxis && (lane < 0 || lane >= plan.lanes)) continue;
            if (change && (rules.rowsPerLaneChange == 0 || sinceChange < rules.rowsPerLaneChange)) continue;
            lanes.push_back(lane);
            Walk(lanes, change ? 1 : sinceChange + 1, visit);
            lanes.pop_back();
        }
    }

    // Whether some continuation of `prefix` wins.
    bool CanWin(std::vector<int> prefix, int sinceChange) {
        bool won = false;
        Walk(prefix, sinceChange, [&](const std::vector<int>& lanes) {
            won = won || Survives(Game::SimulateRun(plan, rules, lanes));
        });
        return won;
    }

    void Run() {
        for (const int start : Game::StartLanes(plan.lanes)) {
            std::vector<int> lanes{start};
            Walk(lanes, 1 << 20, [&](const std::vector<int>& run) {
                const std::vector<Game::PathEvent> events = Game::SimulateRun(plan, rules, run);
                if (Survives(events) && (!best || Final(events) > *best)) best = Final(events);
            });
        }
    }
};

int SinceChange(const std::vector<int>& lanes) {
    int since = 1 << 20;
    for (std::size_t i = 1; i < lanes.size(); ++i)
        since = lanes[i] != lanes[i - 1] ? 1 : since + 1;
    return since;
}

TEST(Winnability, AgreesWithEveryRunOnRandomSmallRoads) {
    std::mt19937 random(20240611u);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int trial = 0; trial < 250; ++trial) {
        const int lanes = 2 + pick(3);
        const int rows = 3 + pick(5);
        std::string text;
        for (int r = 0; r < rows - 1; ++r) {
            if (pick(5) == 0) {
                text += std::to_string(pick(3)) + "\n";
                continue;
            }
            std::string line;
            for (int l = 0; l < lanes; ++l)
                line += ".HHT"[pick(4)];
            text += line + "\n";
        }
        text += "0";
        const Game::LevelPlan plan = Plan(text, lanes);
        const Game::PlayerRules rules = Rules(1 + pick(3), 1 + pick(2), pick(3));
        SCOPED_TRACE(text + " (enemy " + std::to_string(rules.enemySegment) + ", per block " +
                     std::to_string(rules.boneSegmentPerBlock) + ", lane change " +
                     std::to_string(rules.rowsPerLaneChange) + ")");

        BruteForce brute{plan, rules, std::nullopt};
        brute.Run();
        const Game::Winnability w = Game::AnalyseWinnability(plan, rules);
        ASSERT_EQ(w.winnable, brute.best.has_value());
        if (!w.winnable) {
            EXPECT_GE(w.deadRow, 0);
            continue;
        }
        EXPECT_EQ(w.finalSegments, *brute.best);
        // The best run is one the model allows, and replays to the same end.
        const std::vector<Game::PathEvent> replay = Game::SimulateRun(plan, rules, w.lanes);
        EXPECT_TRUE(BruteForce::Survives(replay));
        EXPECT_EQ(BruteForce::Final(replay), w.finalSegments);

        // Every reported danger loses, and every other lane the run could take instead still wins.
        for (int row = 0; row < plan.rows; ++row) {
            std::vector<int> prefix(w.lanes.begin(), w.lanes.begin() + row);
            const Game::DangerRow* danger = nullptr;
            for (const Game::DangerRow& d : w.dangers)
                if (d.row == row) danger = &d;
            for (int lane = 0; lane < plan.lanes; ++lane) {
                if (lane == w.lanes[static_cast<std::size_t>(row)]) continue;
                std::vector<int> alternative = prefix;
                alternative.push_back(lane);
                const bool mayChange =
                    rules.rowsPerLaneChange > 0 && SinceChange(prefix) >= rules.rowsPerLaneChange;
                const bool allowed = row == 0 ? lane == Game::StartLanes(plan.lanes).front()
                                     : prefix.back() == Game::kOnAxis
                                         ? mayChange && (lane == plan.lanes / 2 - 1 || lane == plan.lanes / 2)
                                         : mayChange && std::abs(lane - prefix.back()) == 1;
                if (!allowed) continue;
                bool reported = false;
                if (danger)
                    for (const Game::LaneDanger& l : danger->lanes)
                        reported = reported || l.lane == lane;
                EXPECT_EQ(reported, !brute.CanWin(alternative, SinceChange(alternative)))
                    << "row " << row << " lane " << lane;
            }
        }
    }
}

} // namespace
