/*
 * Makes float sounds sample by sample and combines them. Oscillators take a phase in cycles, not
 * radians, and Envelope gives the level to multiply them by. MixInto adds pieces into a track
 * without limiting, Normalize sets the track's peak, and ToPcm16 converts it. Noise and filters
 * carry state from call to call, so samples must be processed in order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sfx {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;
// Kept below half the sample rate, above which harmonics would fold back as false lower tones.
constexpr double HighestHarmonicHz = 0.45 * SampleRate;

// Sum of odd harmonics k with amplitude 1/k^power, up to the band limit.
float OddHarmonics(double phase, double hz, int power, double normaliser) {
    double sum = 0.0;
    // hz must be positive, as the loop ends only once k * hz passes the limit; a fundamental
    // already above it gives silence.
    for (int k = 1; k * hz <= HighestHarmonicHz; k += 2) {
        const double amplitude = power == 1 ? 1.0 / k : 1.0 / (static_cast<double>(k) * k);
        // Triangle harmonics alternate in sign.
        const double sign = (power == 2 && (k / 2) % 2 == 1) ? -1.0 : 1.0;
        sum += sign * amplitude * std::sin(TwoPi * k * phase);
    }
    return static_cast<float>(sum * normaliser);
}

} // namespace

std::size_t SecondsToFrames(double seconds) {
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::llround(seconds * SampleRate));
}

double NoteHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

float Sine(double phase) {
    return static_cast<float>(std::sin(TwoPi * phase));
}

// Unscaled, the band-limited square sits at about +-0.8 and peaks near 0.93
// where it overshoots at the edges.
float SoftSquare(double phase, double hz) {
    return OddHarmonics(phase, hz, 1, 1.0);
}

// The odd 1/k^2 terms add up to pi^2/8, so this factor brings the full series to a peak of 1.
float SoftTriangle(double phase, double hz) {
    return OddHarmonics(phase, hz, 2, 8.0 / (std::numbers::pi * std::numbers::pi));
}

float Envelope(double t, double attack, double decay, double length) {
    if (t < 0.0 || t >= length) return 0.0f;
    // A fade over the last 10 ms avoids a jump at the cut: 5 ms before the end the level is
    // halved.
    constexpr double Release = 0.01;
    double level = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const double untilEnd = length - t;
    if (untilEnd < Release) level *= untilEnd / Release;
    return static_cast<float>(level);
}

float Noise::Next() {
    // xorshift32
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // Maps 0 to -1 and the largest 32-bit value to 1.
    return static_cast<float>(m_state / 2147483647.5 - 1.0);
}

LowPass::LowPass(double cutoffHz)
    : m_coefficient(static_cast<float>(1.0 - std::exp(-TwoPi * cutoffHz / SampleRate))) {}

float LowPass::Process(float x) {
    m_state += m_coefficient * (x - m_state);
    return m_state;
}

void MixInto(Samples& track, const Samples& sound, std::size_t startFrame, float gain, bool wrap) {
    if (track.empty()) return;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        std::size_t at = startFrame + i;
        // With wrap, a 30-frame sound at frame 90 of a 100-frame track puts its last 20 frames at
        // 0 to 19; without it they are dropped.
        if (at >= track.size()) {
            if (!wrap) break;
            at %= track.size();
        }
        track[at] += gain * sound[i];
    }
}

void Normalize(Samples& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples)
        largest = std::max(largest, std::abs(s));
    // Silence stays as it is, since scaling it would divide by zero.
    if (largest <= 0.0f) return;
    const float scale = peak / largest;
    for (float& s : samples)
        s *= scale;
}

std::vector<std::int16_t> ToPcm16(const Samples& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Clamping first keeps the product within +-32767, so it fits the 16-bit cast.
        const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    }
    return out;
}

} // namespace sfx
