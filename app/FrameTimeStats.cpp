/*
 * Reduces a list of frame times to nearest-rank percentiles in milliseconds and prints them as
 * JSON fields.
 */
#include "app/FrameTimeStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

FrameTimeStats SummariseFrameTimes(const std::vector<double>& secondsPerFrame) {
    FrameTimeStats stats;
    if (secondsPerFrame.empty()) return stats;
    std::vector<double> sorted = secondsPerFrame;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time that the share q of frames do not exceed.
    auto at = [&sorted](double q) {
        // For 10 frames the ranks are 5, 9 and 10, so the median is the fifth smallest time, not a
        // mean of two. The clamp keeps the index inside the list.
        const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
        return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1] * 1e3;
    };
    stats.medianMs = at(0.5);
    stats.p90Ms = at(0.9);
    stats.p99Ms = at(0.99);
    stats.maxMs = sorted.back() * 1e3;
    return stats;
}

std::string FrameTimeFieldsJson(const FrameTimeStats& stats, const char* name) {
    char text[256];
    // The name goes in unescaped, and snprintf cuts the text at 255 characters.
    std::snprintf(text, sizeof text,
                  "\"%s_ms_median\":%.3f,\"%s_ms_p90\":%.3f,\"%s_ms_p99\":%.3f,\"%s_ms_max\":%.3f", name,
                  stats.medianMs, name, stats.p90Ms, name, stats.p99Ms, name, stats.maxMs);
    return text;
}

} // namespace app
