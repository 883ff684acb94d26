// Camera::WorldToScreenPoint: where points in front of the camera land on
// the screen, in pixels from the bottom-left corner.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace {

// Puts one camera at z = -10, facing +z, and projects a table of world points through it, then
// checks two inputs that must give no point at all.
TEST(CameraScreenPoint, PointsLandWhereTheyAreSeen) {
    eng::Engine engine;
    eng::SceneObject* object = eng::SceneObject::Create("Camera");
    object->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = object->AddComponent<eng::Camera>();
    camera->fieldOfView = 90.0f; // at distance d the screen's half-height is d
    const glm::vec2 screen{400.0f, 800.0f};

    struct Case {
        const char* name;
        eng::Vec3 world;
        glm::vec2 pixel;
    };
    // The first four points lie at depth 10, so the half-height is 10 and, at an aspect of
    // 400/800, the half-width is 5: x = 5 reaches pixel 400. The last lies at depth 20, where the
    // half-width is 10, so x = -10 lands on pixel 0.
    const Case cases[] = {
        {"straight ahead: the centre", {0.0f, 0.0f, 0.0f}, {200.0f, 400.0f}},
        {"up by the distance: the top edge", {0.0f, 10.0f, 0.0f}, {200.0f, 800.0f}},
        {"down by half of it: a quarter up", {0.0f, -5.0f, 0.0f}, {200.0f, 200.0f}},
        {"to the right (+x): the right edge at half aspect", {5.0f, 0.0f, 0.0f}, {400.0f, 400.0f}},
        {"twice as far: half as far out", {-10.0f, 0.0f, 10.0f}, {0.0f, 400.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pixel = camera->WorldToScreenPoint(c.world, screen);
        ASSERT_TRUE(pixel.has_value());
        EXPECT_NEAR(pixel->x, c.pixel.x, 0.5f);
        EXPECT_NEAR(pixel->y, c.pixel.y, 0.5f);
    }
    EXPECT_FALSE(camera->WorldToScreenPoint({0.0f, 0.0f, -20.0f}, screen).has_value()) << "behind";
    // The same point as the first case, so only the zero width can make the result empty.
    EXPECT_FALSE(camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f}, {0.0f, 800.0f}).has_value()) << "no screen";
}

} // namespace
