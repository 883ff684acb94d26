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
    [[nodiscard]] double MedianSeconds() {
        if (m_seconds.empty()) return 0.0;
        const auto middle = m_seconds.begin() + static_cast<std::ptrdiff_t>(m_seconds.size() / 2);
        std::nth_element(m_seconds.begin(), middle, m_seconds.end());
        return *middle;
    }

private:
    std::vector<double> m_seconds;
};

} // namespace bench
