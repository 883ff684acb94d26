/*
 * Keeps a second list, m_bodies, of the rigid bodies in the world and runs Bullet's per-step walks
 * over it. Adding and removing bodies maintains the list; a removal only marks it unsorted, and
 * OrderedBodies sorts it again when a walk next asks. Island building depends on that order,
 * because it numbers the dynamic bodies in one pass and finds them by the same numbers in a later
 * one.
 */
#include "engine/physics/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>

namespace eng {

void BulletWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    // Must follow the base call: Track reads the world array index, which is negative until Bullet
    // has taken the body in.
    Track(body);
}

void BulletWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Track(body);
}

void BulletWorld::removeRigidBody(btRigidBody* body) {
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
    m_bodiesUnsorted = true;
}

void BulletWorld::removeCollisionObject(btCollisionObject* object) {
    // The base call reaches removeRigidBody for a rigid body, so Forget can run twice; the second
    // run finds nothing to remove.
    if (btRigidBody* body = btRigidBody::upcast(object)) Forget(body);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    m_bodiesUnsorted = true;
}

void BulletWorld::Track(btRigidBody* body) {
    // Bullet leaves a body without a shape out of the world.
    if (body->getWorldArrayIndex() < 0 || m_bodies.findLinearSearch(body) < m_bodies.size()) return;
    // Appended to the object array, so last in the order too.
    m_bodies.push_back(body);
}

void BulletWorld::Forget(btRigidBody* body) {
    // Moves the last body into the gap, so this list loses its order as well as the object array.
    m_bodies.remove(body);
}

const btAlignedObjectArray<btRigidBody*>& BulletWorld::OrderedBodies() {
    if (m_bodiesUnsorted) {
        // Indices are unique: the sort's order is the array's whatever it does with ties.
        btRigidBody** first = m_bodies.size() ? &m_bodies[0] : nullptr;
        std::sort(first, first + m_bodies.size(), [](const btRigidBody* a, const btRigidBody* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        m_bodiesUnsorted = false;
    }
    return m_bodies;
}

void BulletWorld::updateAabbs() {
    if (m_forceUpdateAllAabbs) {
        // With this flag set, sleeping and static objects need new bounds too, so the full walk
        // runs.
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    const btAlignedObjectArray<btRigidBody*>& bodies = OrderedBodies();
    for (int i = 0; i < bodies.size(); ++i)
        if (bodies[i]->isActive()) updateSingleAabb(bodies[i]);
}

void BulletWorld::saveKinematicState(btScalar timeStep) {
    const btAlignedObjectArray<btRigidBody*>& bodies = OrderedBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* body = bodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

void BulletWorld::calculateSimulationIslands() {
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    btUnionFind& unionFind = islands.getUnionFind();
    const btAlignedObjectArray<btRigidBody*>& bodies = OrderedBodies();

    // btSimulationIslandManager::updateActivationState: one element per
    // dynamic body, numbered in array order, joined along the pairs.
    int index = 0;
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* body = bodies[i];
        if (!body->isStaticOrKinematicObject()) body->setIslandTag(index++);
        body->setCompanionId(-1);
        body->setHitFraction(btScalar(1.));
    }
    // The union-find needs exactly one element per dynamic body, numbered from 0 without gaps,
    // before any pair is joined.
    islands.initUnionFind(index);
    islands.findUnions(getDispatcher(), this);

    // btDiscreteDynamicsWorld::calculateSimulationIslands: speculative
    // contacts and enabled constraints join islands too.
    const auto uniteDynamic = [&unionFind](const btCollisionObject* a, const btCollisionObject* b) {
        // Static and kinematic bodies join nothing, otherwise all that rests on one floor would
        // form a single island.
        if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
            unionFind.unite(a->getIslandTag(), b->getIslandTag());
    };
    for (int i = 0; i < m_predictiveManifolds.size(); ++i)
        uniteDynamic(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
    for (int i = 0; i < m_constraints.size(); ++i) {
        const btTypedConstraint* constraint = m_constraints[i];
        if (constraint->isEnabled()) uniteDynamic(&constraint->getRigidBodyA(), &constraint->getRigidBodyB());
    }

    // btSimulationIslandManager::storeIslandActivationState: each body's
    // island, and each element's index in the object array.
    index = 0;
    // Counts in the same order as the first pass, so index meets the same body again. Dynamic
    // bodies at array indices 2 and 9 with a kinematic one at 5 are elements 0 and 1, storing 2
    // and 9; if joined, both get the same island tag.
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* body = bodies[i];
        if (!body->isStaticOrKinematicObject()) {
            // Overwrites the size used while joining, so every union must be done by now.
            unionFind.getElement(index).m_sz = body->getWorldArrayIndex();
            body->setIslandTag(unionFind.find(index));
            body->setCompanionId(-1);
            ++index;
        } else {
            body->setIslandTag(-1);
            body->setCompanionId(-2);
        }
    }
}

} // namespace eng
