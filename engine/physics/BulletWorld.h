#pragma once
// Bullet's dynamics world with steps that walk its rigid bodies only.
//
// Bullet's step walks every collision object up to four times: kinematic
// velocities, bounds, and twice to tag islands. The boxes of a long level's
// road, food and bystanders are most of them, and none of these walks does
// anything for them: a plain collision object here is static and asleep
// (never active, never in an island), and PhysicsWorld refreshes its bounds
// itself when its object moves. This world does the same walks over its
// rigid bodies, in the order the full walks meet them, so a step's results
// are exactly those of btDiscreteDynamicsWorld; the step's cost no longer
// grows with the level.
//
// The rule for its users: every collision object that is not a rigid body
// is static and stays ISLAND_SLEEPING, and its bounds are updated by hand
// (updateSingleAabb) when it moves.

#include <btBulletDynamicsCommon.h>

namespace eng {

class BulletWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;

    // As btCollisionWorld's, over the rigid bodies only.
    void updateAabbs() override;

    // The rigid bodies in the world, in the order of the collision object array.
    [[nodiscard]] const btAlignedObjectArray<btRigidBody*>& OrderedBodies();

protected:
    // As btDiscreteDynamicsWorld's, over the rigid bodies only.
    void saveKinematicState(btScalar timeStep) override;
    void calculateSimulationIslands() override;

private:
    void Track(btRigidBody* body);
    void Forget(btRigidBody* body);

    btAlignedObjectArray<btRigidBody*> m_bodies;
    // A removal swaps the array's last object into the gap: the order of the
    // bodies may change with any removal.
    bool m_bodiesUnsorted = false;
};

} // namespace eng
