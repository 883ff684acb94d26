#pragma once
// Which pairs of physics objects meet, and how. Each Bullet object carries
// these flags in its user index; the broadphase filter, the narrowphase and
// the trigger search all decide from them alone.
//
//   pushes each other  both have a collider, neither is a trigger, and at
//                      least one is a dynamic (non-kinematic) body
//   trigger contact    both have a collider, at least one is a trigger, and
//                      at least one belongs to a rigid body (kinematic or
//                      dynamic): two colliders without a body never report
//
// Colliders on the same scene object never meet each other.

namespace eng::contact {

inline constexpr int kTrigger = 1;     // the collider is a trigger
inline constexpr int kHasBody = 2;     // the collider's object has a simulated rigid body
inline constexpr int kDynamic = 4;     // it is that body's shape, and the body is not kinematic
inline constexpr int kHasCollider = 8; // false only for a rigid body with no collider

[[nodiscard]] constexpr bool PushEachOther(int a, int b) {
    const bool shapes = (a & kHasCollider) && (b & kHasCollider);
    const bool solid = !(a & kTrigger) && !(b & kTrigger);
    return shapes && solid && ((a & kDynamic) || (b & kDynamic));
}

[[nodiscard]] constexpr bool ReportTrigger(int a, int b) {
    const bool shapes = (a & kHasCollider) && (b & kHasCollider);
    return shapes && ((a | b) & kTrigger) && ((a | b) & kHasBody);
}

[[nodiscard]] constexpr bool Meet(int a, int b) {
    return PushEachOther(a, b) || ReportTrigger(a, b);
}

} // namespace eng::contact
