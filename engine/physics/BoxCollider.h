#pragma once
// A box-shaped collider: a centre and a size in its object's own space,
// scaled with the object's lossy scale (negative scales mirror the box,
// which changes nothing for a box). Fields in data: "center", "size",
// "isTrigger", "friction", "bounciness"; "enabled" is the component flag.

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    Vec3 center{0.0f, 0.0f, 0.0f};
    Vec3 size{1.0f, 1.0f, 1.0f};

    [[nodiscard]] Vec3 LocalCenter() const override { return center; }
    [[nodiscard]] Vec3 LocalSize() const override { return size; }

    static void DeclareFields(FieldList<BoxCollider>& f);
};

} // namespace eng
