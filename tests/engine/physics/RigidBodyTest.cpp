// Rigid bodies: falling and resting, kinematic following, teleports,
// degrees at the interface, force modes, explosions and the throw helper.

#include "PhysicsTestKit.h"

#include "engine/core/Random.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Explosion.h"
#include "engine/physics/ThrowOff.h"

#include <LinearMath/btTransformUtil.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace eng;
using namespace physics_test;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class RigidBodyTest : public ::testing::Test {
protected:
    // A 20 x 1 x 20 floor whose top is at y = 0.
    SceneObject* MakeFloor() {
        return MakeBox({.name = "Floor", .position = {0, -0.5f, 0}, .size = {20, 1, 20}});
    }
    Engine engine;
};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct RestCase {
    const char* what;
    Vec3 size;
    Vec3 center;
    Vec3 scale;
    float restingY; // of the object's origin
};

TEST_F(RigidBodyTest, DroppedBoxComesToRestOnAStaticBox) {
    const RestCase cases[] = {
        {"unit box", {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, 0.5f},
        {"flat box", {2, 0.2f, 2}, {0, 0, 0}, {1, 1, 1}, 0.1f},
        // The box sits 0.5 above the origin, scaled by 2 to 1 above it with half height 1.
        {"offset centre, scaled object", {1, 1, 1}, {0, 0.5f, 0}, {2, 2, 2}, 0.0f},
    };
    MakeFloor();
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* box = MakeBox({.name = "Dropped", .position = {1, 3, 2}, .body = Body::Dynamic});
        box->GetTransform().SetLocalScale(c.scale);
        auto* collider = box->GetComponent<BoxCollider>();
        collider->size = c.size;
        collider->center = c.center;
        RunFrames(engine, 240);
        auto* body = box->GetComponent<RigidBody>();
        ExpectNear(box->GetTransform().Position(), {1, c.restingY, 2}, 0.02f);
        EXPECT_LT(glm::length(body->Velocity()), 0.05f);
        EXPECT_NEAR(std::fabs(glm::dot(box->GetTransform().Up(), Vec3(0, 1, 0))), 1.0f,
                    1e-3f); // did not tip over
        RunFrames(engine, 180);
        EXPECT_TRUE(body->IsSleeping());
        Engine::DestroyImmediate(box);
    }
}

TEST_F(RigidBodyTest, RemovingTheFloorWakesASleepingBox) {
    SceneObject* floor = MakeFloor();
    SceneObject* box = MakeBox({.name = "Box", .position = {0, 0.5f, 0}, .body = Body::Dynamic});
    RunFrames(engine, 240);
    ASSERT_TRUE(box->GetComponent<RigidBody>()->IsSleeping());
    Engine::DestroyImmediate(floor);
    RunFrames(engine, 30);
    EXPECT_FALSE(box->GetComponent<RigidBody>()->IsSleeping());
    EXPECT_LT(box->GetTransform().Position().y, 0.0f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    MakeFloor();
    SceneObject* pusher = MakeBox({.name = "Pusher", .position = {-3, 0.5f, 0}, .body = Body::Kinematic});
    SceneObject* crate = MakeBox({.name = "Crate", .position = {0, 0.5f, 0}, .body = Body::Dynamic});
    RunFrames(engine, 30);
    const float speed = 3.0f; // units per second, moved by code
    for (int i = 0; i < 90; ++i) {
        Vec3 p = pusher->GetTransform().Position();
        pusher->GetTransform().SetPosition(p + Vec3(speed * kDt, 0, 0));
        engine.RunFrame(1.0 / 60);
    }
    ExpectNear(pusher->GetComponent<RigidBody>()->Velocity(), {speed, 0, 0}, 1e-3f);
    EXPECT_NEAR(pusher->GetTransform().Position().x, 1.5f, 1e-4f); // never moved by the physics
    EXPECT_GT(crate->GetTransform().Position().x, 1.5f);           // pushed ahead of it
}

// A leg piece rides along with its collider off: no shape, so it passes
// through what it meets, yet its velocity is still that of its move; once
// the collider is on, it pushes.
TEST_F(RigidBodyTest, AKinematicBodyWithoutAColliderKeepsTheVelocityOfItsMove) {
    MakeFloor();
    SceneObject* pusher = MakeBox({.name = "Pusher", .position = {-3, 0.5f, 0}, .body = Body::Kinematic});
    pusher->GetComponent<BoxCollider>()->SetEnabled(false);
    SceneObject* first = MakeBox({.name = "First", .position = {0, 0.5f, 0}, .body = Body::Dynamic});
    SceneObject* second = MakeBox({.name = "Second", .position = {4, 0.5f, 0}, .body = Body::Dynamic});
    RunFrames(engine, 30);
    auto* body = pusher->GetComponent<RigidBody>();
    const float speed = 3.0f;
    auto move = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const Vec3 p = pusher->GetTransform().Position();
            pusher->GetTransform().SetPosition(p + Vec3(speed * kDt, 0, 0));
            engine.RunFrame(1.0 / 60);
        }
    };
    move(90); // to x = 1.5, through the first box
    ExpectNear(body->Velocity(), {speed, 0, 0}, 1e-3f);
    EXPECT_NEAR(first->GetTransform().Position().x, 0.0f, 1e-3f);
    pusher->GetComponent<BoxCollider>()->SetEnabled(true);
    move(90); // to x = 6, into the second one
    ExpectNear(body->Velocity(), {speed, 0, 0}, 1e-3f);
    EXPECT_NEAR(first->GetTransform().Position().x, 0.0f, 1e-3f);
    EXPECT_GT(second->GetTransform().Position().x, 6.0f);
}

// Without a collider a kinematic body's velocity is worked out only when
// asked: it must be exactly what each step's move implies, however many
// steps went by unasked, still ones included, and it is what the body
// carries when it turns dynamic.
TEST_F(RigidBodyTest, AKinematicBodyOutsideTheWorldGivesEachStepsVelocityWhenAsked) {
    SceneObject* piece = MakeBox({.name = "Piece", .body = Body::Kinematic});
    piece->GetComponent<BoxCollider>()->SetEnabled(false);
    auto* body = piece->GetComponent<RigidBody>();
    body->useGravity = false;
    RunFrames(engine, 2);
    Random::Seed(11);
    Transform& transform = piece->GetTransform();
    btTransform before = MakeTransform(transform.Position(), transform.Rotation());
    btVector3 linear(0, 0, 0);
    btVector3 angular(0, 0, 0);
    int asked = 0;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 7 != 3) { // every seventh frame it stands still
            transform.SetPosition(transform.Position() + Vec3(Random::Range(-0.1f, 0.1f), 0.02f, 0.05f));
            transform.SetRotation(transform.Rotation() *
                                  EulerToQuat({Random::Range(-4.0f, 4.0f), 3.0f, 0.0f}));
        }
        engine.RunFrame(1.0 / 60);
        const btTransform after = MakeTransform(transform.Position(), transform.Rotation());
        btTransformUtil::calculateVelocity(before, after, kDt, linear, angular);
        before = after;
        if (frame % 5 == 0 || frame % 7 == 3) {
            ++asked;
            ASSERT_EQ(body->Velocity(), ToVec3(linear)) << "frame " << frame;
            ASSERT_EQ(body->AngularVelocity(), glm::degrees(ToVec3(angular))) << "frame " << frame;
        }
    }
    EXPECT_GT(asked, 30);
    // Turned dynamic unasked: it flies on with the velocity of its last move.
    body->isKinematic = false;
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(body->Velocity(), ToVec3(linear));
}

TEST_F(RigidBodyTest, MovingADynamicObjectByCodeTeleportsItsBodyKeepingItsVelocity) {
    SceneObject* box = MakeBox({.name = "Box", .body = Body::Dynamic});
    auto* body = box->GetComponent<RigidBody>();
    body->useGravity = false;
    body->SetVelocity({6, 0, 0});
    RunFrames(engine, 30);
    EXPECT_NEAR(box->GetTransform().Position().x, 3.0f, 1e-3f);
    box->GetTransform().SetPosition({0, 10, 0});
    RunFrames(engine, 10);
    ExpectNear(box->GetTransform().Position(), {1, 10, 0}, 1e-3f);
    ExpectNear(body->Velocity(), {6, 0, 0}, 1e-4f);
}

TEST_F(RigidBodyTest, AngularVelocityIsInDegreesPerSecond) {
    SceneObject* box = MakeBox({.name = "Spinner", .body = Body::Dynamic});
    auto* body = box->GetComponent<RigidBody>();
    body->useGravity = false;
    body->angularDrag = 0.0f;
    body->SetAngularVelocity({0, 90, 0});
    RunFrames(engine, 60);
    // A quarter turn about y in one second: forward (+z) now points to +x.
    ExpectNear(box->GetTransform().Forward(), {1, 0, 0}, 1e-3f);
    ExpectNear(body->AngularVelocity(), {0, 90, 0}, 1e-3f);
}

TEST_F(RigidBodyTest, ForceModes) {
    struct Case {
        const char* what;
        ForceMode mode;
        float mass;
        bool kinematic;
        Vec3 velocityBeforeStep; // right after the call
        Vec3 velocityAfterStep;
    };
    const Case cases[] = {
        {"force", ForceMode::Force, 2, false, {0, 0, 0}, {10.0f / 2 * kDt, 0, 0}},
        {"acceleration", ForceMode::Acceleration, 2, false, {0, 0, 0}, {10.0f * kDt, 0, 0}},
        {"impulse", ForceMode::Impulse, 2, false, {5, 0, 0}, {5, 0, 0}},
        {"velocity change", ForceMode::VelocityChange, 2, false, {10, 0, 0}, {10, 0, 0}},
        {"kinematic ignores it", ForceMode::Impulse, 2, true, {0, 0, 0}, {0, 0, 0}},
        {"zero mass counts as the minimum",
         ForceMode::Impulse,
         0,
         false,
         {10.0f / RigidBody::kMinMass, 0, 0},
         {10.0f / RigidBody::kMinMass, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* box = MakeBox({.name = "Box", .body = c.kinematic ? Body::Kinematic : Body::Dynamic});
        auto* body = box->GetComponent<RigidBody>();
        body->useGravity = false;
        body->mass = c.mass;
        RunFrames(engine, 1);
        body->AddForce({10, 0, 0}, c.mode);
        ExpectNear(body->Velocity(), c.velocityBeforeStep, 1e-3f);
        RunFrames(engine, 1);
        ExpectNear(body->Velocity(), c.velocityAfterStep, 1e-3f * std::max(1.0f, c.velocityAfterStep.x));
        RunFrames(engine, 1); // a force lasts one step only
        ExpectNear(body->Velocity(), c.velocityAfterStep, 1e-3f * std::max(1.0f, c.velocityAfterStep.x));
        Engine::DestroyImmediate(box);
    }
}

TEST(ExplosionPush, DirectionAndLinearFalloff) {
    struct Case {
        const char* what;
        float radius;
        float upwards;
        Vec3 body;
        Vec3 push;
    };
    const float f = 35.0f;
    const Case cases[] = {
        {"near: 1/5 of the radius away", 5, 0, {1, 0, 0}, {f * 0.8f, 0, 0}},
        {"half the radius, diagonal", 5, 0, {1.5f, 0, 2}, Vec3(0.6f, 0, 0.8f) * (f * 0.5f)},
        {"at the radius", 5, 0, {0, 3, 4}, {0, 0, 0}},
        {"beyond the radius", 5, 0, {0, 0, 9}, {0, 0, 0}},
        {"at the centre: straight up", 5, 0, {0, 0, 0}, {0, f, 0}},
        {"upward modifier lowers the source", 5, 1, {2, 0, 0}, Vec3(2, 1, 0) / std::sqrt(5.0f) * (f * 0.6f)},
        {"zero radius pushes nothing", 0, 0, {0.1f, 0, 0}, {0, 0, 0}},
        {"negative radius pushes nothing", -5, 0, {0.1f, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(ExplosionPush(f, Vec3(0.0f), c.radius, c.upwards, c.body), c.push, 1e-4f);
    }
    ExpectNear(ExplosionPush(f, Vec3(0.0f), 5, 0, {NAN, 0, 0}), {0, 0, 0}, 0.0f);
}

TEST_F(RigidBodyTest, ExplosionImpulseOnABodyEnabledThisFrameUsesItsBox) {
    // As a knocked-over figure: its body parts switch on and are pushed in
    // the same frame, before any physics step has built them.
    SceneObject* part = MakeBox({.name = "Part", .position = {0, 1, 0}, .body = Body::Dynamic});
    part->GetComponent<BoxCollider>()->center = {0, 0, 1}; // the box sits at (0, 1, 1)
    part->SetActive(false);
    RunFrames(engine, 1);
    part->SetActive(true);
    auto* body = part->GetComponent<RigidBody>();
    body->useGravity = false;
    body->mass = 2;
    body->AddExplosionForce(35, {0, 1, 0}, 5, 0, ForceMode::Impulse);
    ExpectNear(body->Velocity(), {0, 0, 35 * 0.8f / 2}, 1e-4f);
    RunFrames(engine, 1);
    ExpectNear(body->Velocity(), {0, 0, 14}, 1e-3f);
}

struct ScriptedDraws {
    std::vector<float> values;
    std::size_t next = 0;
    static float Draw(void* context) {
        auto* self = static_cast<ScriptedDraws*>(context);
        return self->next < self->values.size() ? self->values[self->next++] : 0.5f;
    }
};

TEST(ThrowOff, DrawsXYZForTheVelocityThenXYZForTheSpin) {
    struct Case {
        std::vector<float> draws;
        Vec3 velocity;
        Vec3 spinDegrees;
    };
    const Case cases[] = {
        // x = -1 + 2 v for x and y, z = -1 + v.
        {{0.75f, 0.5f, 0.0f, 1.0f, 0.0f, 0.25f}, SafeNormalize(Vec3(0.5f, 0, -1)) * 10.0f, {360, -360, -270}},
        // z's top draw is 0: nothing is thrown forward.
        {{0.5f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f}, Vec3(0, 10, 0), {0, 0, 0}},
        // All zero: no direction to normalise, no push.
        {{0.5f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f}, Vec3(0, 0, 0), {-360, -360, -360}},
    };
    for (const Case& c : cases) {
        ScriptedDraws script{c.draws};
        Random::SetSource(&ScriptedDraws::Draw, &script);
        const ThrowMotion motion = DrawThrowMotion();
        Random::ClearSource();
        EXPECT_EQ(script.next, 6u);
        ExpectNear(motion.velocity, c.velocity, 1e-4f);
        ExpectNear(motion.angularVelocityDegrees, c.spinDegrees, 1e-3f);
    }
}

TEST_F(RigidBodyTest, APieceMadeDynamicAndThrownInOneFrameFliesWithThatThrow) {
    // A leg piece: kinematic with its collider off while attached.
    SceneObject* piece = MakeBox({.name = "Piece", .position = {0, 5, 0}, .body = Body::Kinematic});
    piece->GetComponent<BoxCollider>()->SetEnabled(false);
    RunFrames(engine, 2);
    auto* body = piece->GetComponent<RigidBody>();
    piece->GetComponent<BoxCollider>()->SetEnabled(true);
    body->isKinematic = false;
    body->useGravity = false;
    ScriptedDraws script{{0.75f, 0.5f, 0.0f, 1.0f, 0.0f, 0.25f}};
    Random::SetSource(&ScriptedDraws::Draw, &script);
    const ThrowMotion motion = ThrowOff(*body);
    Random::ClearSource();
    RunFrames(engine, 6);
    ExpectNear(body->Velocity(), motion.velocity, 1e-3f);
    ExpectNear(piece->GetTransform().Position(), Vec3(0, 5, 0) + motion.velocity * (6 * kDt), 1e-3f);
    EXPECT_GT(glm::length(body->AngularVelocity()), 100.0f);
}

TEST_F(RigidBodyTest, BodiesUnderMovingParentsKeepTheirOwnWorldPose) {
    MakeFloor();
    SceneObject* parent = MakeBox({.name = "Parent", .position = {0, 3, 0}, .body = Body::Dynamic});
    SceneObject* child = MakeBox({.name = "Child", .body = Body::Dynamic}, &parent->GetTransform());
    child->GetTransform().SetLocalPosition({3, 0, 0});
    parent->GetComponent<RigidBody>()->SetVelocity({2, 0, 0});
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(1.0 / 60);
        // While both fall and the parent slides, each object is where its body is.
        ExpectNear(parent->GetTransform().Position(), parent->GetComponent<RigidBody>()->CenterOfMass(),
                   1e-4f);
        ExpectNear(child->GetTransform().Position(), child->GetComponent<RigidBody>()->CenterOfMass(), 1e-4f);
    }
    RunFrames(engine, 240);
    EXPECT_GT(parent->GetTransform().Position().x, 1.0f);
    ExpectNear(child->GetTransform().Position(), {3, 0.5f, 0}, 0.02f); // not dragged along by its parent
}

TEST_F(RigidBodyTest, BodiesAndCollidersFollowTheirComponentsLifecycle) {
    auto& world = engine.GetOrCreateSystem<PhysicsWorld>();
    MakeFloor();
    // Body first, collider second: the collider still becomes its shape.
    SceneObject* box = SceneObject::Create("Box");
    box->GetTransform().SetPosition({0, 2, 0});
    auto* body = box->AddComponent<RigidBody>();
    auto* collider = box->AddComponent<BoxCollider>();
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.ColliderCount(), 2u);
    RunFrames(engine, 120);
    EXPECT_EQ(collider->AttachedRigidBody(), body);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.02f);

    // Without its body the box is static: it stays where it is.
    body->SetEnabled(false);
    box->GetTransform().SetPosition({0, 4, 0});
    RunFrames(engine, 60);
    EXPECT_EQ(collider->AttachedRigidBody(), nullptr);
    EXPECT_FLOAT_EQ(box->GetTransform().Position().y, 4.0f);
    // ... and another box lands on it.
    SceneObject* other = MakeBox({.name = "Other", .position = {0, 6, 0}, .body = Body::Dynamic});
    RunFrames(engine, 120);
    EXPECT_NEAR(other->GetTransform().Position().y, 5.0f, 0.02f);

    // With its body back it falls again; without a collider it passes through the floor.
    body->SetEnabled(true);
    collider->SetEnabled(false);
    RunFrames(engine, 120);
    EXPECT_LT(box->GetTransform().Position().y, -5.0f);
    EXPECT_EQ(world.ColliderCount(), 2u);

    Engine::DestroyImmediate(box);
    EXPECT_EQ(world.BodyCount(), 1u);
    EXPECT_EQ(world.ColliderCount(), 2u);
    other->SetActive(false);
    EXPECT_EQ(world.BodyCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 1u);
}

TEST_F(RigidBodyTest, APieceGrowingFromZeroScaleStaysFinite) {
    MakeFloor();
    SceneObject* piece = MakeBox({.name = "Piece", .position = {0, 2, 0}, .body = Body::Dynamic});
    piece->GetTransform().SetLocalScale({0, 0, 0});
    RunFrames(engine, 10);
    for (int i = 1; i <= 30; ++i) {
        piece->GetTransform().SetLocalScale(Vec3(i / 30.0f));
        engine.RunFrame(1.0 / 60);
    }
    RunFrames(engine, 180);
    const Vec3 p = piece->GetTransform().Position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
}

} // namespace
