// eng::BulletWorld walks only its rigid bodies each step: its simulation
// must be bit for bit that of Bullet's own world, whatever the statics.
#include "engine/physics/BulletWorld.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// One world with its parts, filled the same way whatever world class runs it.
template <class World> struct BulletScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape tile{btVector3(0.5f, 0.25f, 0.5f)};
    btBoxShape crate{btVector3(0.3f, 0.3f, 0.3f)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btPoint2PointConstraint> link;

    BulletScene() {
        world.setForceUpdateAllAabbs(false);
        // A long floor of tiles as PhysicsWorld makes them: static and asleep.
        for (int i = 0; i < 400; ++i) {
            auto tileObject = std::make_unique<btCollisionObject>();
            tileObject->setCollisionShape(&tile);
            tileObject->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(0, -0.25f, i - 3.0f)));
            tileObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            tileObject->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(tileObject.get());
            statics.push_back(std::move(tileObject));
        }
        // Crates dropped in two leaning stacks, two of them linked.
        for (int i = 0; i < 8; ++i)
            AddCrate(btVector3(0.13f * (i % 3), 0.5f + 0.62f * i, (i % 2) * 1.9f), i * 0.3f);
        link = std::make_unique<btPoint2PointConstraint>(*bodies[1], *bodies[3], btVector3(0, 0.3f, 0),
                                                         btVector3(0, -0.3f, 0));
        world.addConstraint(link.get(), true);
        // A kinematic sweeper pushing through.
        auto sweeper = std::make_unique<btRigidBody>(0.0f, nullptr, &crate);
        sweeper->setCollisionFlags(sweeper->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        sweeper->setActivationState(DISABLE_DEACTIVATION);
        sweeper->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-3, 0.3f, 0)));
        world.addRigidBody(sweeper.get());
        bodies.push_back(std::move(sweeper));
    }
    ~BulletScene() {
        world.removeConstraint(link.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        for (auto& tileObject : statics)
            world.removeCollisionObject(tileObject.get());
    }
    void AddCrate(const btVector3& at, float turn) {
        btVector3 inertia;
        crate.calculateLocalInertia(1.0f, inertia);
        auto body = std::make_unique<btRigidBody>(1.0f, nullptr, &crate, inertia);
        body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), turn), at));
        body->setSleepingThresholds(0.15f, 0.2f);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
    }
    void Step(int step) {
        btRigidBody& sweeper = *bodies.back();
        sweeper.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(-3 + step * 0.02f, 0.3f, 0)));
        if (step == 100) {
            // Statics go from the front and the middle (each swaps the
            // array's last object, a body, into its place); a crate leaves
            // and comes back at the end of the array.
            world.removeCollisionObject(statics[0].get());
            world.removeCollisionObject(statics[200].get());
            world.removeRigidBody(bodies[5].get());
            world.addRigidBody(bodies[5].get());
            bodies[5]->activate(true);
        }
        world.stepSimulation(1.0f / 60, 0, 1.0f / 60);
    }
};

struct BodyState {
    float values[19];
};

template <class World> BodyState StateOf(const BulletScene<World>& scene, std::size_t i) {
    const btRigidBody& body = *scene.bodies[i];
    BodyState state{};
    const btTransform& pose = body.getWorldTransform();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            state.values[r * 3 + c] = pose.getBasis()[r][c];
    for (int k = 0; k < 3; ++k) {
        state.values[9 + k] = pose.getOrigin()[k];
        state.values[12 + k] = body.getLinearVelocity()[k];
        state.values[15 + k] = body.getAngularVelocity()[k];
    }
    state.values[18] = static_cast<float>(body.getActivationState());
    return state;
}

TEST(BulletWorldTest, StepsExactlyAsBulletsOwnWorld) {
    auto bullet = std::make_unique<BulletScene<btDiscreteDynamicsWorld>>();
    auto ours = std::make_unique<BulletScene<eng::BulletWorld>>();
    int differing = 0;
    bool slept = false;
    for (int step = 0; step < 400; ++step) {
        bullet->Step(step);
        ours->Step(step);
        for (std::size_t i = 0; i < bullet->bodies.size(); ++i) {
            const BodyState a = StateOf(*bullet, i);
            const BodyState b = StateOf(*ours, i);
            if (std::memcmp(&a, &b, sizeof a) != 0) ++differing;
            slept = slept || bullet->bodies[i]->getActivationState() == ISLAND_SLEEPING;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(slept) << "the crates came to rest: islands went to sleep";
    // The crates fell, piled and were pushed: there was something to match.
    EXPECT_GT(bullet->bodies[0]->getWorldTransform().getOrigin().x(), 0.5f);

    // Bullet's own step tags every static once a step; this one never visits them.
    EXPECT_EQ(bullet->statics[300]->getCompanionId(), -2);
    EXPECT_EQ(ours->statics[300]->getCompanionId(), -1);
}

} // namespace
