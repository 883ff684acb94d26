/*
 * Measures how close the character's box must come to food or a bystander to touch it, sideways
 * and along the road. BoxOf reduces each collider to extents along the world's x and z;
 * MeasureContactGeometry combines three of them into plain numbers that do not refer to the
 * objects. Reach and the two window methods then add the character's half size and a sway
 * allowance. MeasureTemplates does the same from template paths, through temporary objects.
 */
#include "game/designer/ContactGeometry.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <exception>

namespace Game {
namespace {

struct Box {
    float halfX = 0.0f;
    float halfZ = 0.0f;
    float zMin = 0.0f;
    float zMax = 0.0f;
};

std::optional<Box> BoxOf(const eng::SceneObject& object) {
    const eng::BoxCollider* collider = object.GetComponent<eng::BoxCollider>();
    if (!collider) return std::nullopt;
    const eng::OrientedBox world = collider->WorldBox();
    // World-space extents along x and z of the (possibly turned) box.
    Box box;
    // Each box axis contributes its half extent times its share of x or z. A box with half extents
    // 1, 1 and 2, turned a quarter about y, has halfX 2 and halfZ 1.
    for (int axis = 0; axis < 3; ++axis) {
        box.halfX += std::fabs(world.axes[axis].x) * world.halfExtents[axis];
        box.halfZ += std::fabs(world.axes[axis].z) * world.halfExtents[axis];
    }
    // Relative to the object's position, not the world: a centre 0.25 ahead with halfZ 0.5 gives
    // -0.25 to 0.75.
    const float z = world.center.z - object.GetTransform().Position().z;
    box.zMin = z - box.halfZ;
    box.zMax = z + box.halfZ;
    return box;
}

} // namespace

float ContactGeometry::Reach(LevelObjectKind kind, bool inLane) const {
    // Every kind other than Person is measured as food.
    const ObjectExtent& object = kind == LevelObjectKind::Person ? person : food;
    return halfWidth + object.halfWidth + (inLane ? kSwayInLane : kSwayOnAxis);
}

float ContactGeometry::WindowStart() const {
    // Where the character's box centre can first touch either kind, relative to the row. With zMin
    // -0.5 and -0.3 and half depth 0.25 it is -0.75, less the forward sway.
    return std::fmin(food.zMin, person.zMin) - halfDepth - kSwayForward;
}

float ContactGeometry::WindowEnd() const {
    return std::fmax(food.zMax, person.zMax) + halfDepth + kSwayForward;
}

std::string ContactGeometry::Summary() const {
    return eng::Format("contact box {0} x {1} (the same with any number of segments; its centre trails "
                       "the character more as the legs grow); it meets food within {2} and a bystander "
                       "within {3} of a lane's centre ({4} and {5} on the axis)",
                       2.0f * halfWidth, 2.0f * halfDepth, Reach(LevelObjectKind::Food, true),
                       Reach(LevelObjectKind::Person, true), Reach(LevelObjectKind::Food, false),
                       Reach(LevelObjectKind::Person, false));
}

std::optional<ContactGeometry> MeasureContactGeometry(const eng::SceneObject& character,
                                                      const eng::SceneObject& food,
                                                      const eng::SceneObject& person) {
    const std::optional<Box> c = BoxOf(character);
    const std::optional<Box> f = BoxOf(food);
    const std::optional<Box> p = BoxOf(person);
    if (!c || !f || !p) return std::nullopt;
    ContactGeometry g;
    // Only the character's half sizes are kept, because the windows are expressed for its box
    // centre; its zMin and zMax are not used.
    g.halfWidth = c->halfX;
    g.halfDepth = c->halfZ;
    g.food = {f->halfX, f->zMin, f->zMax};
    g.person = {p->halfX, p->zMin, p->zMax};
    return g;
}

std::optional<ContactGeometry> MeasureTemplates(const std::string& character, const std::string& food,
                                                const std::string& person, std::string& error) {
    eng::SceneObject* objects[3] = {nullptr, nullptr, nullptr};
    const std::string* paths[3] = {&character, &food, &person};
    std::optional<ContactGeometry> result;
    try {
        for (int i = 0; i < 3; ++i) {
            objects[i] = eng::Instantiate(*paths[i]);
            // Thrown inside the try, so objects already created for earlier paths still reach the
            // cleanup.
            if (!objects[i]) throw eng::EngineError("no template \"" + *paths[i] + "\"");
        }
        result = MeasureContactGeometry(*objects[0], *objects[1], *objects[2]);
        if (!result) error = "the character, food or bystander template has no box collider";
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Runs after success and failure alike; entries that were not created are still null.
    for (eng::SceneObject* object : objects)
        if (object) eng::Engine::DestroyImmediate(object);
    return result;
}

} // namespace Game
