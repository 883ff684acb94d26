#pragma once
// Frame times of a run, summed up for its summary line: the median, the
// 90th and 99th percentiles and the slowest frame, in milliseconds.

#include <string>
#include <vector>

namespace app {

struct FrameTimeStats {
    double medianMs = 0.0;
    double p90Ms = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
};

// All zero without frames. Sorts a copy; the run's own list stays as it is.
[[nodiscard]] FrameTimeStats SummariseFrameTimes(const std::vector<double>& secondsPerFrame);

// The stats as summary-line fields: "frame_ms_median":..,"frame_ms_p90":..,
// "frame_ms_p99":..,"frame_ms_max":.. (three decimals); `name` replaces "frame".
[[nodiscard]] std::string FrameTimeFieldsJson(const FrameTimeStats& stats, const char* name = "frame");

} // namespace app
