#pragma once
// Compares a screenshot with the reference image kept under
// tests/game/ui/reference/. When the look changes on purpose,
// scripts/regen-reference-images.sh rewrites the references (the
// RUNNER_REGEN_REFERENCE environment variable); look at them before
// committing.

#include "engine/platform/HeadlessScreen.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace screenshots {

// A channel may differ by this much before the pixel counts as changed
// (rounding in the software rasteriser differs between processors), and
// this share of pixels may change (glyph and sprite edges).
inline constexpr int ReferenceChannelTolerance = 12;
inline constexpr double ReferenceChangedShare = 0.004;

// Saves the screen as NAME_actual.png in the working folder and compares it
// with reference/NAME.png; a difference writes NAME_diff.png beside it.
inline void ExpectLikeReference(eng::HeadlessScreen& screen, const std::string& name) {
    const std::string reference = std::string(RUNNER_TEST_DIR) + "/reference/" + name + ".png";
    const std::string actualPath = name + "_actual.png";
    std::string error;
    ASSERT_TRUE(screen.SavePng(actualPath, &error)) << error;
    std::printf("screenshot: %s\n", actualPath.c_str());
    if (std::getenv("RUNNER_REGEN_REFERENCE") != nullptr) {
        ASSERT_TRUE(screen.SavePng(reference, &error)) << error;
        std::printf("reference image rewritten: %s\n", reference.c_str());
        return;
    }
    eng::Image actual;
    eng::Image expected;
    ASSERT_TRUE(eng::LoadImageFile(actualPath, actual, &error)) << error;
    ASSERT_TRUE(eng::LoadImageFile(reference, expected, &error))
        << error << " (run scripts/regen-reference-images.sh to create it)";
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    std::size_t changed = 0;
    std::vector<std::uint8_t> diff(actual.pixels.size(), 0);
    for (std::size_t p = 0; p < actual.pixels.size(); p += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(actual.pixels[p + c]) - int(expected.pixels[p + c])));
        if (worst > ReferenceChannelTolerance) ++changed;
        diff[p] = diff[p + 1] = diff[p + 2] = static_cast<std::uint8_t>(std::min(255, worst * 4));
        diff[p + 3] = 255;
    }
    const double share = static_cast<double>(changed) / static_cast<double>(actual.pixels.size() / 4);
    if (share > ReferenceChangedShare) {
        const std::string diffPath = name + "_diff.png";
        (void)eng::SavePng(diffPath, actual.width, actual.height, diff.data(), nullptr);
        ADD_FAILURE() << share * 100.0 << "% of pixels differ by more than " << ReferenceChannelTolerance
                      << " from " << reference << "; see " << actualPath << " and " << diffPath;
    }
}

} // namespace screenshots
