#pragma once
// Compares a picture the game drew headless with the reference image kept
// beside its test. When the look changes on purpose,
// scripts/regen-reference-images.sh sets RUNNER_REGEN_REFERENCE and the
// tests rewrite their references instead (look at them before committing).

#include "engine/platform/HeadlessScreen.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace test_support {

// A channel may differ by this much before the pixel counts as changed
// (rounding differences between CPUs in the software rasteriser) ...
constexpr int kReferenceChannelTolerance = 12;
// ... and this share of pixels may change (edge pixels of shadows and
// glyphs) before the image counts as different.
constexpr double kReferenceChangedPixelShare = 0.004;

[[nodiscard]] inline bool RegeneratingReferences() {
    return std::getenv("RUNNER_REGEN_REFERENCE") != nullptr;
}

// The share of pixels of `a` and `b` (the same size) whose channels differ
// by more than the tolerance; `diff` (optional) gets a picture of the
// differences, four times amplified.
[[nodiscard]] inline double ChangedPixelShare(const eng::Image& a, const eng::Image& b,
                                              std::vector<std::uint8_t>* diff = nullptr) {
    if (diff != nullptr) diff->assign(a.pixels.size(), 0);
    std::size_t changed = 0;
    for (std::size_t p = 0; p + 3 < a.pixels.size() && p + 3 < b.pixels.size(); p += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(a.pixels[p + c]) - int(b.pixels[p + c])));
        if (worst > kReferenceChannelTolerance) ++changed;
        if (diff != nullptr) {
            (*diff)[p] = (*diff)[p + 1] = (*diff)[p + 2] =
                static_cast<std::uint8_t>(std::min(255, worst * 4));
            (*diff)[p + 3] = 255;
        }
    }
    return static_cast<double>(changed) / static_cast<double>(std::max<std::size_t>(a.pixels.size() / 4, 1));
}

// Saves what `screen` shows as NAME_actual.png in the working folder (the
// build tree under ctest) and compares it with `reference`; on a difference
// NAME_diff.png shows where. With RUNNER_REGEN_REFERENCE set, rewrites
// `reference` instead.
[[nodiscard]] inline ::testing::AssertionResult MatchesReference(eng::HeadlessScreen& screen,
                                                                 const std::string& reference,
                                                                 const std::string& name,
                                                                 eng::Image* actualOut = nullptr) {
    std::string error;
    const std::string actualPath = name + "_actual.png";
    if (!screen.SavePng(actualPath, &error)) return ::testing::AssertionFailure() << error;
    eng::Image actual;
    if (!eng::LoadImageFile(actualPath, actual, &error)) return ::testing::AssertionFailure() << error;
    if (actualOut != nullptr) *actualOut = actual;
    if (RegeneratingReferences()) {
        if (!screen.SavePng(reference, &error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "rewritten";
    }
    eng::Image expected;
    if (!eng::LoadImageFile(reference, expected, &error))
        return ::testing::AssertionFailure()
               << error << " (run scripts/regen-reference-images.sh to create it)";
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure()
               << actualPath << " is " << actual.width << " x " << actual.height << ", the reference "
               << expected.width << " x " << expected.height;
    std::vector<std::uint8_t> diff;
    const double share = ChangedPixelShare(actual, expected, &diff);
    if (share <= kReferenceChangedPixelShare) return ::testing::AssertionSuccess();
    const std::string diffPath = name + "_diff.png";
    (void)eng::SavePng(diffPath, actual.width, actual.height, diff.data(), nullptr);
    return ::testing::AssertionFailure()
           << share * 100.0 << "% of pixels differ by more than " << kReferenceChannelTolerance << " from "
           << reference << "; see " << actualPath << " and " << diffPath;
}

} // namespace test_support
