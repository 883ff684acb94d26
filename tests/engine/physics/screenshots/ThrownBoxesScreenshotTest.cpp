// The visual check of the physics: 20 boxes thrown with the throw helper
// from above a road strip (static colliders scaled by their objects), drawn
// headless into a PNG sequence. The boxes must fly away from the road's
// forward direction, land, bounce and tumble, and rest on the road or fall
// past its edges. The PNGs are written to physics_throw/ in the working
// directory (the test's build folder) to be looked at.

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ThrowOff.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

constexpr float kBlock = 1.6f;
constexpr int kLanes = 5;
constexpr int kRows = 16;
constexpr float kBoxSize = 0.35f;
constexpr int kBoxes = 20;
const Vec3 kThrowPoint{0.0f, 1.5f, 20.0f};

std::shared_ptr<Material> MakeMaterial(Color color) {
    auto material = std::make_shared<Material>();
    material->baseColor = color;
    return material;
}

// A visible, colliding box: the unit mesh and the unit collider both scaled
// by the object, as road pieces in level templates are.
SceneObject* MakeSolid(const std::string& name, Vec3 position, Vec3 scale,
                       std::shared_ptr<Material> material) {
    SceneObject* object = SceneObject::Create(name);
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetLocalScale(scale);
    object->AddComponent<MeshRenderer>()->material = std::move(material);
    object->AddComponent<BoxCollider>();
    return object;
}

bool OnRoad(const Vec3& p) {
    return std::fabs(p.x) < kLanes * kBlock * 0.5f && p.z > -kBlock * 0.5f && p.z < (kRows - 0.5f) * kBlock;
}

TEST(ThrownBoxesScreenshots, TwentyBoxesLandBounceAndTumbleOnTheRoad) {
    Engine engine;
    std::string error;
    auto screen = HeadlessScreen::Create({540, 960}, 4, &error);
    ASSERT_NE(screen, nullptr) << error;
    ASSERT_TRUE(screen->Attach(&error)) << error;

    SceneObject* cameraObject = SceneObject::Create("Camera");
    // Behind the throw point, looking back down the road where the boxes fly.
    const Vec3 eye{3.0f, 8.0f, 31.0f};
    cameraObject->GetTransform().SetPosition(eye);
    cameraObject->GetTransform().SetRotation(LookRotation(Vec3(0, 0, 13) - eye));
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 55.0f;
    // A grey backdrop, so that only the boxes are colourful in the frame.
    camera->skyGradient = false;
    camera->backgroundColor = {0.52f, 0.55f, 0.60f, 1.0f};
    SceneObject* sun = SceneObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({55, -35, 0});
    sun->AddComponent<Light>();

    const auto roadA = MakeMaterial({0.93f, 0.93f, 0.96f});
    const auto roadB = MakeMaterial({0.78f, 0.80f, 0.86f});
    for (int row = 0; row < kRows; ++row)
        for (int lane = 0; lane < kLanes; ++lane)
            MakeSolid("Road", {(lane - (kLanes - 1) * 0.5f) * kBlock, -0.5f, row * kBlock},
                      {kBlock, 1.0f, kBlock}, (row + lane) % 2 == 0 ? roadA : roadB);

    const Color palette[5] = {
        {1, 0.8f, 0.15f}, {1, 0.36f, 0.55f}, {0.2f, 0.75f, 0.95f}, {1, 0.5f, 0.15f}, {0.55f, 0.35f, 1}};
    std::vector<std::shared_ptr<Material>> boxMaterials;
    for (const Color& c : palette)
        boxMaterials.push_back(MakeMaterial(c));

    Random::Seed(20240611);
    std::vector<SceneObject*> boxes;
    std::vector<ThrowMotion> throws;
    for (int i = 0; i < kBoxes; ++i) {
        SceneObject* box = MakeSolid("Thrown", kThrowPoint + Vec3((i % 5 - 2) * 0.4f, (i / 5) * 0.4f, 0),
                                     Vec3(kBoxSize), boxMaterials[static_cast<std::size_t>(i % 5)]);
        box->GetComponent<BoxCollider>()->bounciness = 0.35f;
        auto* body = box->AddComponent<RigidBody>();
        throws.push_back(ThrowOff(*body));
        boxes.push_back(box);
    }

    const std::filesystem::path folder = std::filesystem::current_path() / "physics_throw";
    std::filesystem::create_directories(folder);
    const int shots[] = {1, 8, 16, 24, 36, 48, 64, 90, 120, 180, 240};
    std::vector<float> lowestY(kBoxes, 1e9f);
    std::vector<int> bounces(kBoxes, 0);
    std::vector<float> previousVy(kBoxes, 0.0f);
    int frame = 0;
    for (int shot : shots) {
        for (; frame < shot; ++frame) {
            engine.RunFrame(1.0 / 60);
            for (int i = 0; i < kBoxes; ++i) {
                const float vy = boxes[static_cast<std::size_t>(i)]->GetComponent<RigidBody>()->Velocity().y;
                // Falling, then rising again while over the road: a bounce.
                if (previousVy[static_cast<std::size_t>(i)] < -1.0f && vy > 0.3f &&
                    OnRoad(boxes[static_cast<std::size_t>(i)]->GetTransform().Position()))
                    ++bounces[static_cast<std::size_t>(i)];
                previousVy[static_cast<std::size_t>(i)] = vy;
            }
        }
        char name[64];
        std::snprintf(name, sizeof name, "frame_%03d.png", shot);
        ASSERT_TRUE(screen->SavePng((folder / name).string(), &error)) << error;
    }

    // Nothing was thrown forward along the road, and everything span.
    for (const ThrowMotion& motion : throws) {
        EXPECT_LE(motion.velocity.z, 0.0f);
        EXPECT_NEAR(glm::length(motion.velocity), 10.0f, 1e-4f);
    }
    // After 4 s every box rests on the road or has fallen past its edge.
    int resting = 0;
    int bounced = 0;
    for (int i = 0; i < kBoxes; ++i) {
        const Vec3 p = boxes[static_cast<std::size_t>(i)]->GetTransform().Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        if (OnRoad(p) && p.y > 0.0f) {
            ++resting;
            // On a face, an edge at most: never sunk into the road.
            EXPECT_GT(p.y, kBoxSize * 0.5f - 0.03f) << "box " << i;
            EXPECT_LT(p.y, kBoxSize * 0.5f * std::sqrt(3.0f) + 0.03f) << "box " << i;
            EXPECT_LT(glm::length(boxes[static_cast<std::size_t>(i)]->GetComponent<RigidBody>()->Velocity()),
                      0.3f)
                << "box " << i;
        } else {
            EXPECT_LT(p.y, -1.0f) << "box " << i << " neither rests on the road nor fell off it";
        }
        bounced += bounces[static_cast<std::size_t>(i)] > 0 ? 1 : 0;
    }
    EXPECT_GE(resting, 8);
    EXPECT_GE(bounced, 3);

    // The last frame shows the boxes' colours on the road.
    std::vector<std::uint8_t> pixels;
    screen->ReadPixels(pixels);
    int colourful = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const int r = pixels[i];
        const int g = pixels[i + 1];
        const int b = pixels[i + 2];
        const int spread = std::max({r, g, b}) - std::min({r, g, b});
        colourful += spread > 90 ? 1 : 0;
    }
    EXPECT_GT(colourful, 200);
}

} // namespace
