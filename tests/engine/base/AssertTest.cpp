// The invariant check: what it prints when an invariant breaks, that a kept
// one costs one evaluation and nothing else, and that the engine's walks
// and construction scopes are guarded by it in test builds.

#include "engine/base/Assert.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace {

// The engine may have started threads (asynchronous loads): a death test
// then re-runs the test binary instead of forking the running process.
class Invariant : public ::testing::Test {
protected:
    Invariant() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

#ifndef NDEBUG

TEST_F(Invariant, ABrokenOneAbortsNamingThePlaceTheMessageAndTheCondition) {
    const int walks = 2;
    EXPECT_DEATH(ENG_ASSERT(walks == 3, "three walks are open"),
                 "AssertTest\\.cpp:[0-9]+: invariant broken: three walks are open \\(walks == 3\\)");
}

TEST_F(Invariant, AKeptOneEvaluatesItsConditionOnce) {
    int evaluations = 0;
    ENG_ASSERT(++evaluations == 1, "evaluated once");
    EXPECT_EQ(evaluations, 1);
}

struct RunsAFrameFromItsUpdate : eng::Component {
    void Update() override { eng::Engine::Get().RunFrame(1.0 / 60); }
};

TEST_F(Invariant, TheEngineChecksItsWalksAndConstructionScopes) {
    EXPECT_DEATH(
        {
            eng::Engine engine;
            engine.EndConstruction();
        },
        "EndConstruction matches a BeginConstruction");
    EXPECT_DEATH(
        {
            eng::Engine engine;
            eng::SceneObject::Create("Nested")->AddComponent<RunsAFrameFromItsUpdate>();
            engine.RunFrame(1.0 / 60);
        },
        "a frame starts inside a walk of the last one");
}

#else

TEST_F(Invariant, ReleaseBuildsNeitherCheckNorEvaluate) {
    int evaluations = 0;
    ENG_ASSERT(++evaluations == 5, "never checked");
    EXPECT_EQ(evaluations, 0);
}

#endif

} // namespace
