// The sleeper grid wakes exactly the sleepers the view range reaches, frame
// by frame, though it passes over cells the eye is still far from.
#include "engine/core/SleeperGrid.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace eng;

namespace {

struct GridSleeper : Component {};

TEST(SleeperGridTest, WakesExactlyWhatTheMovingViewReaches) {
    Engine engine; // components need one
    Random::Seed(7);
    SceneObject* holder = SceneObject::Create("holder");
    struct Planted {
        Component* component;
        Vec3 point;
        float margin;
        bool asleep = true;
    };
    std::vector<Planted> planted;
    SleeperGrid grid;
    // A long road of sleepers, some bunched in one cell, margins of 0 to 20.
    for (int i = 0; i < 600; ++i) {
        const Vec3 point(Random::Range(-4.0f, 4.0f), Random::Range(0.0f, 6.0f),
                         i < 100 ? Random::Range(300.0f, 301.0f) : Random::Range(0.0f, 2000.0f));
        const float margin = i % 3 == 0 ? 0.0f : Random::Range(0.0f, 20.0f);
        planted.push_back({holder->AddComponent<GridSleeper>(), point, margin});
        grid.Add(planted.back().component, point, margin);
    }
    // The eye runs down the road at varying speed, now and then backwards;
    // its reach breathes between 40 and 120.
    Vec3 eye(0.0f, 3.0f, -200.0f);
    std::vector<Component*> woken;
    int wokenTotal = 0;
    int resleeps = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        eye.z += frame % 500 < 480 ? Random::Range(0.0f, 1.2f) : -0.5f;
        eye.x = 2.0f * std::sin(frame * 0.01f);
        const float reach = 80.0f + 40.0f * std::sin(frame * 0.004f);
        const auto nearBy = [&](const Vec3& point, float margin) {
            const float r = reach + margin;
            const Vec3 d = point - eye;
            return glm::dot(d, d) <= r * r;
        };
        woken.clear();
        grid.TakeNear(eye, reach, nearBy, woken);
        std::vector<Component*> expected;
        for (Planted& p : planted)
            if (p.asleep && nearBy(p.point, p.margin)) {
                expected.push_back(p.component);
                p.asleep = false;
            }
        std::sort(woken.begin(), woken.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(woken, expected) << "frame " << frame;
        wokenTotal += static_cast<int>(woken.size());
        // Every 50th frame the woken fall asleep again where they are.
        if (frame % 50 == 49)
            for (Planted& p : planted)
                if (!p.asleep && !nearBy(p.point, p.margin)) {
                    grid.Add(p.component, p.point, p.margin);
                    p.asleep = true;
                    ++resleeps;
                }
    }
    EXPECT_GT(resleeps, 100) << "woken sleepers fell asleep again";
    EXPECT_GT(wokenTotal, 400);
    EXPECT_EQ(grid.Count(), static_cast<std::size_t>(std::count_if(
                                planted.begin(), planted.end(), [](const Planted& p) { return p.asleep; })));
}

} // namespace
