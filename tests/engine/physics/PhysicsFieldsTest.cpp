// The physics components in data: registered names and their fields.

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

using namespace eng;

// Builds an object from inline JSON, checks that each listed field reached its component, then
// saves the object and spot-checks the JSON that comes out. The type names are registered first,
// since the template refers to its components only by name.
TEST(PhysicsFields, TemplatesBuildCollidersAndBodiesFromTheirFields) {
    RegisterPhysicsTypes();
    Engine engine;
    Template source;
    source.file = "inline";
    source.root = Json::parse(R"({
        "name": "Piece", "tag": "Food",
        "components": [
            {"type": "eng::BoxCollider", "center": [0, 1, 0], "size": [2, 3, 4], "isTrigger": true,
             "friction": 0.2, "bounciness": 0.5, "enabled": false},
            {"type": "eng::RigidBody", "mass": 3, "drag": 0.1, "angularDrag": 0.2, "useGravity": false,
             "isKinematic": true}
        ]})");
    SceneObject* piece = Instantiate(source);
    auto* collider = piece->GetComponent<BoxCollider>();
    auto* body = piece->GetComponent<RigidBody>();
    // Stops the test if either component is missing, so the pointers are not null in the checks
    // below.
    ASSERT_TRUE(collider && body);
    EXPECT_EQ(collider->center, Vec3(0, 1, 0));
    EXPECT_EQ(collider->size, Vec3(2, 3, 4));
    EXPECT_TRUE(collider->isTrigger);
    // Decimals such as 0.2 have no exact binary form, so these compare within a few float steps.
    EXPECT_FLOAT_EQ(collider->friction, 0.2f);
    EXPECT_FLOAT_EQ(collider->bounciness, 0.5f);
    EXPECT_FALSE(collider->Enabled());
    EXPECT_FALSE(collider->InWorld());
    EXPECT_FLOAT_EQ(body->mass, 3);
    EXPECT_FLOAT_EQ(body->drag, 0.1f);
    EXPECT_FLOAT_EQ(body->angularDrag, 0.2f);
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_TRUE(collider->CompareTag("Food"));

    // Saved from the live object, not from source; the indices below expect the collider first and
    // the body second, as listed above.
    const Json saved = SaveTemplate(*piece);
    EXPECT_EQ(saved["components"][0]["type"], "eng::BoxCollider");
    EXPECT_EQ(saved["components"][1]["isKinematic"], true);
}
