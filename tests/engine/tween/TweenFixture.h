#pragma once
// An engine stepped at exact 1/60 s frames, for the tween tests.

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

class TweenFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    eng::Engine engine;
};
