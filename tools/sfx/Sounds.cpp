#include "Sounds.h"

#include <cmath>
#include <numbers>

namespace sfx {

namespace {

// A plucked square-ish note: quick attack, exponential decay, a low-pass that
// softens the buzz.
Samples Pluck(double hz, double seconds, double decay, double cutoffHz) {
    Samples out(SecondsToFrames(seconds));
    LowPass filter(cutoffHz);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        out[i] = filter.Process(SoftSquare(hz * t, hz) * Envelope(t, 0.004, decay, seconds));
    }
    return out;
}

Samples Bass(double hz, double seconds) {
    Samples out(SecondsToFrames(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        out[i] = SoftTriangle(hz * t, hz) * Envelope(t, 0.006, 0.6, seconds);
    }
    return out;
}

// A sine whose pitch falls from 150 Hz to 50 Hz: the kick drum.
Samples Kick() {
    constexpr double Seconds = 0.3;
    Samples out(SecondsToFrames(Seconds));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double hz = 50.0 + 100.0 * std::exp(-t / 0.03);
        out[i] = Sine(phase) * Envelope(t, 0.002, 0.09, Seconds);
        phase += hz / SampleRate;
    }
    return out;
}

Samples HiHat(std::uint32_t seed) {
    constexpr double Seconds = 0.06;
    Samples out(SecondsToFrames(Seconds));
    Noise noise(seed);
    HighPass filter(6000.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        out[i] = filter.Process(noise.Next()) * Envelope(t, 0.001, 0.015, Seconds);
    }
    return out;
}

// Band-limited noise with a tone under it: a light clap / snare.
Samples Clap(std::uint32_t seed) {
    constexpr double Seconds = 0.2;
    Samples out(SecondsToFrames(Seconds));
    Noise noise(seed);
    HighPass highPass(900.0);
    LowPass lowPass(5000.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const float body = lowPass.Process(highPass.Process(noise.Next()));
        const float tone = 0.5f * Sine(200.0 * t) * Envelope(t, 0.001, 0.03, Seconds);
        out[i] = body * Envelope(t, 0.001, 0.05, Seconds) + tone;
    }
    return out;
}

} // namespace

Samples BoneGet() {
    constexpr double Seconds = 0.32;
    Samples out(SecondsToFrames(Seconds));
    // C6 then G6; the second note starts as the first dies away, and a
    // quieter octave on top adds sparkle.
    MixInto(out, Pluck(NoteHz(84), 0.09, 0.03, 5000.0), 0, 0.8f, false);
    MixInto(out, Pluck(NoteHz(91), 0.25, 0.07, 6000.0), SecondsToFrames(0.065), 1.0f, false);
    Samples sparkle(SecondsToFrames(0.25));
    for (std::size_t i = 0; i < sparkle.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        sparkle[i] = Sine(NoteHz(103) * t) * Envelope(t, 0.003, 0.05, 0.25);
    }
    MixInto(out, sparkle, SecondsToFrames(0.065), 0.25f, false);
    Normalize(out, 0.89f); // -1 dBFS
    return out;
}

Samples BoneBroken() {
    constexpr double Seconds = 0.31;
    Samples out(SecondsToFrames(Seconds));
    Noise noise(0xB0E5u);

    // Splinters: very short bright bursts, each weaker than the last.
    const double starts[] = {0.0, 0.011, 0.027, 0.052, 0.09};
    const float levels[] = {1.0f, 0.7f, 0.55f, 0.35f, 0.2f};
    for (int n = 0; n < 5; ++n) {
        constexpr double Length = 0.04;
        Samples burst(SecondsToFrames(Length));
        HighPass filter(1800.0);
        for (std::size_t i = 0; i < burst.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            burst[i] = filter.Process(noise.Next()) * Envelope(t, 0.0005, 0.006, Length);
        }
        MixInto(out, burst, SecondsToFrames(starts[n]), levels[n], false);
    }

    // The snap's body: mid noise that rings a little longer.
    {
        constexpr double Length = 0.18;
        Samples body(SecondsToFrames(Length));
        HighPass highPass(500.0);
        LowPass lowPass(1600.0);
        for (std::size_t i = 0; i < body.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            body[i] = lowPass.Process(highPass.Process(noise.Next())) * Envelope(t, 0.001, 0.035, Length);
        }
        MixInto(out, body, 0, 1.2f, false);
    }

    // A hollow knock whose pitch drops, like a dry bone hitting the ground.
    {
        constexpr double Length = 0.3;
        Samples knock(SecondsToFrames(Length));
        double phase = 0.0;
        for (std::size_t i = 0; i < knock.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            const double hz = 160.0 + 120.0 * std::exp(-t / 0.04);
            knock[i] = (Sine(phase) + 0.3f * Sine(2.7 * phase)) * Envelope(t, 0.002, 0.06, Length);
            phase += hz / SampleRate;
        }
        MixInto(out, knock, SecondsToFrames(0.004), 0.55f, false);
    }
    Normalize(out, 0.89f);
    return out;
}

Samples LevelComplete() {
    constexpr double Seconds = 1.4;
    Samples out(SecondsToFrames(Seconds));
    // C5 E5 G5 C6, a sixteenth apart at 150 bpm, then C major held under a
    // bright top note.
    const int run[] = {72, 76, 79, 84};
    for (int n = 0; n < 4; ++n)
        MixInto(out, Pluck(NoteHz(run[n]), 0.22, 0.08, 6000.0), SecondsToFrames(n * 0.1), 0.7f, false);
    const double chordStart = 0.4;
    const double chordLength = Seconds - chordStart;
    for (int note : {60, 64, 67, 72, 76}) {
        Samples held(SecondsToFrames(chordLength));
        LowPass filter(3500.0);
        for (std::size_t i = 0; i < held.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            // A light vibrato makes the held chord shimmer.
            const double hz = NoteHz(note) * (1.0 + 0.004 * std::sin(2.0 * std::numbers::pi * 5.5 * t));
            held[i] = filter.Process(SoftSquare(hz * t, hz)) * Envelope(t, 0.01, 0.45, chordLength);
        }
        MixInto(out, held, SecondsToFrames(chordStart), note >= 72 ? 0.35f : 0.28f, false);
    }
    Samples sparkle(SecondsToFrames(0.6));
    for (std::size_t i = 0; i < sparkle.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        sparkle[i] = Sine(NoteHz(96) * t) * Envelope(t, 0.003, 0.12, 0.6);
    }
    MixInto(out, sparkle, SecondsToFrames(chordStart), 0.25f, false);
    Normalize(out, 0.89f);
    return out;
}

Samples LevelFailed() {
    constexpr double Seconds = 1.6;
    Samples out(SecondsToFrames(Seconds));
    // G4, F#4, F4, then E4 held with a slow wobble that sags in pitch.
    const int notes[] = {67, 66, 65};
    for (int n = 0; n < 3; ++n) {
        Samples note(SecondsToFrames(0.3));
        LowPass filter(1800.0);
        const double hz = NoteHz(notes[n]);
        for (std::size_t i = 0; i < note.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            note[i] = filter.Process(SoftSquare(hz * t, hz)) * Envelope(t, 0.01, 0.2, 0.3);
        }
        MixInto(out, note, SecondsToFrames(n * 0.3), 0.8f, false);
    }
    {
        constexpr double Length = 0.7;
        Samples last(SecondsToFrames(Length));
        LowPass filter(1500.0);
        double phase = 0.0;
        for (std::size_t i = 0; i < last.size(); ++i) {
            const double t = static_cast<double>(i) / SampleRate;
            const double sag = 1.0 - 0.05 * t / Length;
            const double hz = NoteHz(64) * sag * (1.0 + 0.02 * std::sin(2.0 * std::numbers::pi * 6.0 * t));
            last[i] = filter.Process(SoftSquare(phase, hz)) * Envelope(t, 0.01, 0.5, Length);
            phase += hz / SampleRate;
        }
        MixInto(out, last, SecondsToFrames(0.9), 0.9f, false);
    }
    // Square tones carry more energy than the plucks: a lower peak keeps it
    // about as loud as the other effects.
    Normalize(out, 0.6f);
    return out;
}

Samples DefaultBgm() {
    constexpr double Beat = 0.5; // 120 bpm
    constexpr double Eighth = Beat / 2;
    constexpr int Beats = 8; // two bars of 4/4
    Samples out(SecondsToFrames(Beats * Beat));
    auto at = [](double seconds) { return SecondsToFrames(seconds); };

    // One chord per two beats: C, G, Am, F (root as MIDI note, then its triad).
    struct Chord {
        int root;
        int third;
        int fifth;
    };
    const Chord chords[] = {{48, 52, 55}, {43, 47, 50}, {45, 48, 52}, {41, 45, 48}};

    for (int c = 0; c < 4; ++c) {
        const Chord& chord = chords[c];
        const double start = c * 2 * Beat;
        // Bass: root on the beat, fifth on the off-beat of the second beat.
        MixInto(out, Bass(NoteHz(chord.root), Beat * 0.9), at(start), 0.5f, true);
        MixInto(out, Bass(NoteHz(chord.root), Eighth * 0.9), at(start + Beat), 0.4f, true);
        MixInto(out, Bass(NoteHz(chord.fifth), Eighth * 0.9), at(start + Beat + Eighth), 0.4f, true);

        // Melody: a bouncing arpeggio two octaves up, one note per eighth.
        const int pattern[] = {chord.root + 24, chord.fifth + 24, chord.third + 24, chord.fifth + 24};
        for (int n = 0; n < 4; ++n) {
            MixInto(out, Pluck(NoteHz(pattern[n]), Eighth * 1.6, 0.12, 4500.0), at(start + n * Eighth), 0.28f,
                    true);
        }
    }
    // A little lift at the end of the second bar, leading back to the start.
    MixInto(out, Pluck(NoteHz(79), Eighth, 0.08, 5000.0), at(7.5 * Beat), 0.2f, true);

    // Drums: kick on 1 and 3, clap on 2 and 4, hi-hat on every off-beat.
    for (int beat = 0; beat < Beats; ++beat) {
        if (beat % 2 == 0)
            MixInto(out, Kick(), at(beat * Beat), 0.75f, true);
        else
            MixInto(out, Clap(0xC1A9u + static_cast<std::uint32_t>(beat)), at(beat * Beat), 0.35f, true);
        MixInto(out, HiHat(0x4A7u + static_cast<std::uint32_t>(beat)), at(beat * Beat + Eighth), 0.25f, true);
    }
    Normalize(out, 0.7f); // headroom for lossy encoding
    return out;
}

} // namespace sfx
