#pragma once
// What the screens' screenshots are taken over: a headless screen of phone
// proportions and a bright stretch of road under a sky, built in code, so
// that the look of the UI is judged where it will be seen. Also a few
// measures of the pictures for the tests to check.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#define REQUIRE_SCREENSHOT_CONTEXT()                                                                         \
    do {                                                                                                     \
        std::string glError_;                                                                                \
        ASSERT_NE(eng::OffscreenContext::Shared(&glError_), nullptr) << glError_;                            \
    } while (false)

namespace screenshots {

inline constexpr int Width = 540;
inline constexpr int Height = 960;

inline std::shared_ptr<eng::Material> Flat(eng::Color colour) {
    auto material = std::make_shared<eng::Material>();
    material->baseColor = colour;
    return material;
}

inline void AddBox(const char* name, eng::Vec3 position, eng::Vec3 scale,
                   const std::shared_ptr<eng::Material>& m) {
    eng::SceneObject* box = eng::SceneObject::Create(name);
    box->GetTransform().SetPosition(position);
    box->GetTransform().SetLocalScale(scale);
    box->AddComponent<eng::MeshRenderer>()->material = m;
}

// A camera behind and above a road with lanes and a few blocks on it.
inline void BuildBackdrop() {
    eng::SceneObject* camera = eng::SceneObject::Create("Camera");
    camera->GetTransform().SetPosition({0.0f, 7.0f, -6.5f});
    camera->GetTransform().SetLocalEulerAngles({28.0f, 0.0f, 0.0f});
    camera->AddComponent<eng::Camera>()->fieldOfView = 55.0f;
    eng::SceneObject* sun = eng::SceneObject::Create("Sun");
    sun->GetTransform().SetLocalEulerAngles({50.0f, -30.0f, 0.0f});
    auto* light = sun->AddComponent<eng::Light>();
    light->fogStart = 30.0f;
    light->fogEnd = 70.0f;
    AddBox("Ground", {0.0f, -0.6f, 25.0f}, {60.0f, 1.0f, 90.0f}, Flat({0.45f, 0.82f, 0.42f}));
    AddBox("Road", {0.0f, -0.5f, 25.0f}, {6.4f, 1.0f, 90.0f}, Flat({0.62f, 0.63f, 0.7f}));
    const auto lane = Flat({1.0f, 1.0f, 1.0f});
    for (int i = 0; i < 12; ++i) {
        const float z = static_cast<float>(i) * 5.0f;
        AddBox("LaneA", {-1.6f, 0.005f, z}, {0.08f, 0.01f, 2.2f}, lane);
        AddBox("LaneB", {1.6f, 0.005f, z}, {0.08f, 0.01f, 2.2f}, lane);
    }
    const auto food = Flat({1.0f, 0.55f, 0.2f});
    AddBox("Food", {-1.6f, 0.4f, 6.0f}, {0.8f, 0.8f, 0.8f}, food);
    AddBox("Food", {1.6f, 0.4f, 11.0f}, {0.8f, 0.8f, 0.8f}, food);
    AddBox("Step", {0.0f, 0.2f, 18.0f}, {6.4f, 1.4f, 1.6f}, Flat({0.55f, 0.6f, 0.98f}));
}

// RGBA rows from the top, as read back from the screen.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    [[nodiscard]] const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       4];
    }
    // Mean brightness (0..255) of the whole picture.
    [[nodiscard]] double MeanBrightness() const {
        double sum = 0.0;
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            sum += (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3.0;
        return sum / static_cast<double>(pixels.size() / 4);
    }
    // Pixels inside the rectangle (fractions of the picture, from the top-left) that `test` accepts.
    template <class Test> [[nodiscard]] int Count(float x0, float y0, float x1, float y1, Test test) const {
        int count = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x)
                if (test(At(x, y))) ++count;
        return count;
    }
};

inline Picture Capture(eng::HeadlessScreen& screen, const std::string& file) {
    Picture picture;
    picture.width = screen.Size().x;
    picture.height = screen.Size().y;
    screen.ReadPixels(picture.pixels);
    std::string error;
    EXPECT_TRUE(screen.SavePng(file, &error)) << error;
    std::printf("screenshot: %s\n", file.c_str());
    return picture;
}

inline bool NearWhite(const std::uint8_t* p) {
    return p[0] > 235 && p[1] > 235 && p[2] > 235;
}

} // namespace screenshots
