#pragma once
// Small synthesis kit for the game's sounds: oscillators, envelopes, noise,
// one-pole filters and mixing into a track. Everything works on float
// samples in [-1, 1] at one sample rate, and is deterministic.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int SampleRate = 22050;

using Samples = std::vector<float>;

[[nodiscard]] std::size_t SecondsToFrames(double seconds);
// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
[[nodiscard]] double NoteHz(int midiNote);

// Band-limited waveforms at `phase` cycles (any real number): harmonics above
// 0.45 x the sample rate are left out, so high notes do not alias.
[[nodiscard]] float Sine(double phase);
[[nodiscard]] float SoftSquare(double phase, double hz);   // odd harmonics, 1/k
[[nodiscard]] float SoftTriangle(double phase, double hz); // odd harmonics, 1/k^2

// Linear attack from 0, then exponential decay with the given time constant;
// a short linear release brings it to exactly 0 at `length`.
[[nodiscard]] float Envelope(double t, double attack, double decay, double length);

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1u) {}
    float Next();

private:
    std::uint32_t m_state;
};

// One-pole filters with a cutoff in Hz.
class LowPass {
public:
    explicit LowPass(double cutoffHz);
    float Process(float x);

private:
    float m_coefficient = 0.0f;
    float m_state = 0.0f;
};

class HighPass {
public:
    explicit HighPass(double cutoffHz) : m_lowPass(cutoffHz) {}
    float Process(float x) { return x - m_lowPass.Process(x); }

private:
    LowPass m_lowPass;
};

// Adds `sound` x gain into `track` at `startFrame`. A looping track wraps the
// part that runs past its end around to its start, as it sounds when looped.
void MixInto(Samples& track, const Samples& sound, std::size_t startFrame, float gain, bool wrap);

// Scales so that the largest magnitude becomes `peak`.
void Normalize(Samples& samples, float peak);

// To signed 16-bit, clamped.
[[nodiscard]] std::vector<std::int16_t> ToPcm16(const Samples& samples);

} // namespace sfx
