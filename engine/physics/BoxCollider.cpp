/*
 * Binds a box collider's data keys to its own two vectors and three members inherited from
 * Collider.
 */
#include "engine/physics/BoxCollider.h"

namespace eng {

void BoxCollider::DeclareFields(FieldList<BoxCollider>& f) {
    f.Add("center", &BoxCollider::center);
    f.Add("size", &BoxCollider::size);
    f.Add("isTrigger", &Collider::isTrigger);
    f.Add("friction", &Collider::friction);
    f.Add("bounciness", &Collider::bounciness);
}

} // namespace eng
