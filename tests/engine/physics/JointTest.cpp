// Joints: a ball-and-socket joint holds its bodies together at the anchor
// and keeps the swing within its cone; a hinge turns about its axis only,
// within its limits; joints follow their bodies being switched off, rebuilt
// and destroyed.

#include "PhysicsTestKit.h"

#include "engine/core/Transform.h"
#include "engine/physics/BallJoint.h"
#include "engine/physics/HingeJoint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;
using namespace physics_test;

namespace {

// A fixed post (kinematic) at the origin and a 1 x 0.2 x 0.2 bar lying
// along +x beside it, its left end at the origin: gravity swings the bar
// down about the joint at that end.
struct Pendulum {
    SceneObject* post = MakeBox(
        {.name = "Post", .position = {-0.1f, 0, 0}, .size = {0.2f, 0.2f, 0.2f}, .body = Body::Kinematic});
    SceneObject* bar =
        MakeBox({.name = "Bar", .position = {0.5f, 0, 0}, .size = {1, 0.2f, 0.2f}, .body = Body::Dynamic});

    template <class J> J& Join() {
        J& joint = *bar->AddComponent<J>();
        joint.connectedBody.Reset(post->GetComponent<RigidBody>());
        joint.anchor = {-0.5f, 0, 0};
        return joint;
    }
    // Degrees the bar has turned down from lying flat.
    [[nodiscard]] float Drop() const {
        const Vec3 along = bar->GetTransform().Rotation() * Vec3(1, 0, 0);
        return glm::degrees(std::asin(std::clamp(-along.y, -1.0f, 1.0f)));
    }
    [[nodiscard]] float Gap(const Joint& joint) const {
        return glm::distance(joint.WorldAnchor(), joint.ConnectedWorldAnchor());
    }
};

class JointTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(JointTest, ABallJointHoldsTheBarAtItsEndAndStopsItAtTheCone) {
    struct Case {
        float swingLimit;
        float lowest; // of the drop after two seconds, degrees
        float highest;
    };
    for (const Case& c : {Case{30.0f, 20.0f, 36.0f}, Case{75.0f, 60.0f, 82.0f}}) {
        SCOPED_TRACE(c.swingLimit);
        Pendulum pendulum;
        // Its axis is the bar's length: the swing is measured from there.
        BallJoint& joint = pendulum.Join<BallJoint>();
        joint.axis = {1, 0, 0};
        joint.swingLimit = c.swingLimit;
        float widestGap = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            RunFrames(engine, 1);
            widestGap = std::max(widestGap, pendulum.Gap(joint));
        }
        EXPECT_TRUE(joint.IsBuilt());
        EXPECT_LT(widestGap, 0.03f);
        EXPECT_GE(pendulum.Drop(), c.lowest);
        EXPECT_LE(pendulum.Drop(), c.highest);
        Engine::DestroyImmediate(pendulum.bar);
        Engine::DestroyImmediate(pendulum.post);
    }
}

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxisWithinItsLimits) {
    struct Case {
        bool useLimits;
        float lowest;
        float highest;
    };
    // The hinge axis is +z: the bar swings down in the x-y plane, held at
    // 25 degrees (the solver lets it overshoot a little) or free.
    for (const Case& c : {Case{true, 20.0f, 30.0f}, Case{false, 85.0f, 95.0f}}) {
        SCOPED_TRACE(c.useLimits);
        Pendulum pendulum;
        HingeJoint& joint = pendulum.Join<HingeJoint>();
        joint.axis = {0, 0, 1};
        joint.useLimits = c.useLimits;
        joint.lowerLimit = -25.0f;
        joint.upperLimit = 25.0f;
        float widestGap = 0.0f;
        float largestTilt = 0.0f;
        float deepest = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            RunFrames(engine, 1);
            widestGap = std::max(widestGap, pendulum.Gap(joint));
            const Vec3 hinge = pendulum.bar->GetTransform().Rotation() * Vec3(0, 0, 1);
            largestTilt = std::max(largestTilt, glm::degrees(std::acos(std::clamp(hinge.z, -1.0f, 1.0f))));
            deepest = std::max(deepest, pendulum.Drop());
        }
        EXPECT_LT(widestGap, 0.03f);
        EXPECT_LT(largestTilt, 1.0f); // never turns off its axis
        // Held at the limit, or (free) swinging down through straight below.
        EXPECT_GE(deepest, c.lowest);
        EXPECT_LE(deepest, c.highest);
        Engine::DestroyImmediate(pendulum.bar);
        Engine::DestroyImmediate(pendulum.post);
    }
}

TEST_F(JointTest, AJointLetsGoWhenSwitchedOffAndHoldsAgainWhenItsBodiesComeBack) {
    Pendulum pendulum;
    BallJoint& joint = pendulum.Join<BallJoint>();
    joint.axis = {1, 0, 0};
    joint.swingLimit = 10.0f;
    RunFrames(engine, 30);
    ASSERT_TRUE(joint.IsBuilt());
    EXPECT_GT(pendulum.bar->GetTransform().Position().y, -0.3f);
    EXPECT_EQ(PhysicsWorld::Get().JointCount(), 1u);

    joint.SetEnabled(false);
    RunFrames(engine, 30);
    EXPECT_FALSE(joint.IsBuilt());
    EXPECT_LT(pendulum.bar->GetTransform().Position().y, -1.0f); // falls freely
    EXPECT_EQ(PhysicsWorld::Get().JointCount(), 0u);

    // Built again in the pose the bodies have then, on the bar's rebuilt body.
    joint.SetEnabled(true);
    auto* barBody = pendulum.bar->GetComponent<RigidBody>();
    barBody->SetEnabled(false);
    barBody->SetEnabled(true);
    barBody->SetVelocity(Vec3(0.0f));
    RunFrames(engine, 1);
    EXPECT_TRUE(joint.IsBuilt());
    const float heldAt = pendulum.bar->GetTransform().Position().y;
    RunFrames(engine, 30);
    EXPECT_LT(pendulum.Gap(joint), 0.03f);
    EXPECT_GT(pendulum.bar->GetTransform().Position().y, heldAt - 0.5f);

    // The connected body going drops the joint; the bar falls again.
    Engine::DestroyImmediate(pendulum.post);
    RunFrames(engine, 1);
    EXPECT_FALSE(joint.IsBuilt());
    RunFrames(engine, 30);
    EXPECT_LT(pendulum.bar->GetTransform().Position().y, heldAt - 1.0f);
}

} // namespace
