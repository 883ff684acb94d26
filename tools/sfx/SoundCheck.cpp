/*
 * Reduces 16-bit samples to a handful of level and step figures, then judges or prints them.
 * Measure fills a SoundReport, which Problems compares with fixed limits and Describe formats;
 * neither looks at the samples again. The samples are read as a single series, so neighbouring
 * values must belong to the same channel.
 */
#include "SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sfx {

SoundReport Measure(const std::vector<std::int16_t>& samples, int sampleRate) {
    SoundReport report;
    // The untouched report has zero length and zero peak, which Problems words as "empty; too
    // quiet".
    if (samples.empty() || sampleRate <= 0) return report;
    auto value = [&](std::size_t i) { return samples[i] / 32767.0; };

    double sum = 0.0;
    double squares = 0.0;
    std::vector<double> steps;
    steps.reserve(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double v = value(i);
        sum += v;
        squares += v * v;
        report.peak = std::max(report.peak, std::abs(v));
        // ToPcm16 clamps to +-32767, so both of those values count as clipped, as does -32768.
        if (samples[i] >= 32767 || samples[i] <= -32767) ++report.clippedSamples;
        if (i + 1 < samples.size()) steps.push_back(std::abs(value(i + 1) - v));
    }
    const auto count = static_cast<double>(samples.size());
    report.seconds = count / sampleRate;
    report.rms = std::sqrt(squares / count);
    report.dcOffset = sum / count;
    report.startStep = std::abs(value(0));
    report.endStep = std::abs(value(samples.size() - 1));
    report.seamStep = std::abs(value(0) - value(samples.size() - 1));
    if (!steps.empty()) {
        // 48001 samples give 48000 steps and rank 47951, with 48 steps ranked above it.
        // nth_element puts just that rank in place and leaves the others in no useful order.
        const std::size_t rank = static_cast<std::size_t>(0.999 * static_cast<double>(steps.size() - 1));
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(rank), steps.end());
        report.typicalStep = steps[rank];
    }
    return report;
}

std::string Problems(const SoundReport& report, bool loops) {
    std::string problems;
    auto add = [&](const std::string& text) { problems += (problems.empty() ? "" : "; ") + text; };
    if (report.seconds <= 0.0) add("empty");
    if (report.clippedSamples > 0) add(std::to_string(report.clippedSamples) + " clipped samples");
    if (report.peak > 0.95) add("peak above -0.5 dBFS");
    if (report.peak < 0.1) add("too quiet");
    if (std::abs(report.dcOffset) > 0.01) add("DC offset");
    if (loops) {
        if (report.seamStep > report.typicalStep) add("click at the loop seam");
    } else {
        // 0.01 of full scale is about 328 in 16-bit units.
        if (report.startStep > 0.01) add("click at the start");
        if (report.endStep > 0.01) add("click at the end");
    }
    return problems;
}

std::string Describe(const SoundReport& report) {
    char line[256];
    // The floor of 1e-9 keeps log10 off zero: silence prints as -180.0 dBFS.
    std::snprintf(line, sizeof line,
                  "%.3f s, peak %.1f dBFS, rms %.1f dBFS, dc %+.4f, start %.4f, end %.4f, seam %.4f (typical "
                  "step %.4f)",
                  report.seconds, 20.0 * std::log10(std::max(report.peak, 1e-9)),
                  20.0 * std::log10(std::max(report.rms, 1e-9)), report.dcOffset, report.startStep,
                  report.endStep, report.seamStep, report.typicalStep);
    return line;
}

} // namespace sfx
