/*
 * Turns six random draws into a normalised, scaled velocity and a spin of varying size, then sets
 * both on the body.
 */
#include "engine/physics/ThrowOff.h"

#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"

namespace eng {
namespace {

// x and y in [-1, 1], z in [-1, 0], drawn in that order.
Vec3 DrawThrowVector() {
    // Separate statements fix the draw order, which C++ leaves open for the arguments of a
    // constructor call.
    const float x = Random::Range(-1.0f, 1.0f);
    const float y = Random::Range(-1.0f, 1.0f);
    const float z = Random::Range(-1.0f, 0.0f);
    return Vec3(x, y, z);
}

} // namespace

ThrowMotion DrawThrowMotion() {
    ThrowMotion motion;
    motion.velocity = SafeNormalize(DrawThrowVector()) * kThrowSpeed;
    motion.angularVelocityDegrees = DrawThrowVector() * kThrowSpinDegrees;
    return motion;
}

ThrowMotion ThrowOff(RigidBody& body) {
    const ThrowMotion motion = DrawThrowMotion();
    body.SetVelocity(motion.velocity);
    body.SetAngularVelocity(motion.angularVelocityDegrees);
    return motion;
}

} // namespace eng
