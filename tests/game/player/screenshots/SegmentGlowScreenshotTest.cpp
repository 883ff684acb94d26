// A thigh piece of the legs drawn at rest and at the top of its spawn glow:
// the glow must read on the white bone, on the shaft and on the knobs at
// its ends alike. The pictures are written to segment_glow_screens/ under
// the working directory, to be looked at.

#include "GameTestKit.h"

#include "engine/core/Transform.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderView.h"
#include "game/level/Segment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path kGlowFolder = std::filesystem::current_path() / "segment_glow_screens";
constexpr glm::ivec2 kGlowScreen{240, 320};

struct Picture {
    std::vector<std::uint8_t> pixels;
    glm::ivec3 At(glm::ivec2 p) const {
        const std::uint8_t* c = &pixels[static_cast<std::size_t>((p.y * kGlowScreen.x + p.x) * 4)];
        return {c[0], c[1], c[2]};
    }
};

class SegmentGlowScreens : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::RegisterTypesOnce();
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        std::filesystem::create_directories(kGlowFolder);
        std::string error;
        screen = eng::HeadlessScreen::Create(kGlowScreen, 4, &error);
        ASSERT_TRUE(screen && screen->Attach(&error)) << error;
        eng::SceneObject* sun = eng::SceneObject::Create("Sun");
        sun->GetTransform().SetEulerAngles({40.0f, -30.0f, 0.0f});
        sun->AddComponent<eng::Light>()->shadows = false;
        eng::SceneObject* eye = eng::SceneObject::Create("Camera");
        eye->GetTransform().SetPosition({0.0f, 0.0f, -2.2f});
        camera = eye->AddComponent<eng::Camera>();
        camera->fieldOfView = 30.0f;
        piece = eng::Instantiate("Prefabs/Thigh");
        piece->GetTransform().SetLocalScale(piece->GetTransform().LocalScale() * 3.0f);
    }

    // Draws the next frame, saves it as `name` and keeps its pixels.
    Picture Shoot(const std::string& name) {
        std::string error;
        EXPECT_TRUE(screen->Attach(&error)) << error;
        engine.RunFrame(1.0 / 60.0);
        Picture picture;
        screen->ReadPixels(picture.pixels);
        EXPECT_TRUE(screen->SavePng((kGlowFolder / name).string(), &error)) << error;
        engine.GetOrCreateSystem<eng::RenderSystem>().ClearOutput();
        return picture;
    }
    // The pixel (rows from the top) where a point of the piece (in its own
    // space) shows now.
    glm::ivec2 PixelOf(const glm::vec3& local) const {
        const eng::CameraMatrices m =
            eng::ComputeCameraMatrices(camera->View(), static_cast<float>(kGlowScreen.x) / kGlowScreen.y);
        const glm::vec4 clip =
            m.viewProjection * glm::vec4(piece->GetTransform().TransformPoint(local), 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kGlowScreen.x),
                static_cast<int>((0.5f - ndc.y * 0.5f) * kGlowScreen.y)};
    }

    testkit::Services services;
    eng::Engine engine;
    std::unique_ptr<eng::HeadlessScreen> screen;
    eng::Camera* camera = nullptr;
    eng::SceneObject* piece = nullptr;
};

TEST_F(SegmentGlowScreens, TheWholePieceGlowsWarmOnTheWhiteBone) {
    const Picture rest = Shoot("thigh_rest.png");
    // The shaft's centre, and the centre of the top left knob of the piece's mesh.
    const glm::vec3 shaft{0.0f};
    const glm::vec3 knob{-0.32f, 0.88f, 0.0f};
    const glm::ivec2 shaftAtRest = PixelOf(shaft);
    const glm::ivec2 knobAtRest = PixelOf(knob);

    Game::Segment* segment = piece->GetComponent<Game::Segment>();
    segment->PlaySpawnEffect();
    testkit::RunFrames(engine, 13); // just before the glow tops out (0.25 s) and the sparks start
    const Picture glowing = Shoot("thigh_glow.png");
    ASSERT_GT(segment->GlowValue(), 0.85f);

    struct Spot {
        const char* what;
        glm::ivec3 before;
        glm::ivec3 during;
    };
    for (const Spot& s : {Spot{"shaft", rest.At(shaftAtRest), glowing.At(PixelOf(shaft))},
                          Spot{"knob", rest.At(knobAtRest), glowing.At(PixelOf(knob))}}) {
        SCOPED_TRACE(s.what);
        // White bone at rest; warm (red over green over blue) and far from white in the glow.
        EXPECT_GT(s.before.b, 150);
        EXPECT_LT(std::abs(s.before.r - s.before.b), 60);
        EXPECT_LT(s.during.b, s.before.b - 70);
        EXPECT_GE(s.during.r, s.during.g);
        EXPECT_GT(s.during.g, s.during.b + 40);
    }
}

} // namespace
