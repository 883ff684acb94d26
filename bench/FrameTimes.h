#pragma once
// Per-iteration times of a benchmark, for the median: on a machine shared
// with other work the mean follows every interruption, the median does not.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace bench {

class FrameTimes {
public:
    // Room for this many samples is taken up front, so that adding one
    // inside a measured loop does not allocate (beyond it, it may).
    explicit FrameTimes(std::size_t expected = 1 << 20) { m_seconds.reserve(expected); }

    void Add(double seconds) { m_seconds.push_back(seconds); }
    [[nodiscard]] std::size_t Count() const { return m_seconds.size(); }

    // 0 without samples.
    [[nodiscard]] double MedianSeconds() { return QuantileSeconds(0.5); }
    // The sample below which the share `q` (0 to 1) of the samples lie
    // (the nearest rank); 0 without samples.
    [[nodiscard]] double QuantileSeconds(double q) {
        if (m_seconds.empty()) return 0.0;
        const auto last = static_cast<double>(m_seconds.size() - 1);
        const auto rank = static_cast<std::ptrdiff_t>(std::clamp(q, 0.0, 1.0) * last + 0.5);
        const auto at = m_seconds.begin() + rank;
        std::nth_element(m_seconds.begin(), at, m_seconds.end());
        return *at;
    }
    // The largest sample; 0 without samples.
    [[nodiscard]] double MaxSeconds() const {
        return m_seconds.empty() ? 0.0 : *std::max_element(m_seconds.begin(), m_seconds.end());
    }
    // The share of samples above `seconds`.
    [[nodiscard]] double ShareAbove(double seconds) const {
        if (m_seconds.empty()) return 0.0;
        const auto above =
            std::count_if(m_seconds.begin(), m_seconds.end(), [seconds](double s) { return s > seconds; });
        return static_cast<double>(above) / static_cast<double>(m_seconds.size());
    }

private:
    std::vector<double> m_seconds;
};

} // namespace bench
