/*
 * Synthesizes faded sine tones in memory, passes them to the Vorbis encoder as one sample buffer
 * per channel and writes the encoded bytes to disk. Encoding is compiled in only when
 * RUNNER_SFX_HAS_VORBIS is defined; otherwise the directory is still created, but both writes
 * report failure.
 */
#include "TestFixtures.h"
#include "engine/core/OutputFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "OggWriter.h"
#include "Synth.h"

namespace sfx {

namespace {

Samples Tone(double hz, double seconds) {
    Samples out(SecondsToFrames(seconds));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        // 10 ms fades so the encoder sees no steps at the ends.
        const double fade = std::min({1.0, t / 0.01, (seconds - t) / 0.01});
        // Sine takes its phase in cycles, so hz * t is passed without a factor of 2 pi: 440 Hz at
        // t = 0.25 s is 110 cycles.
        out[i] = static_cast<float>(0.5 * fade) * Sine(hz * t);
    }
    return out;
}

bool WriteOgg(const std::filesystem::path& file, const std::vector<Samples>& channels, int serialNumber) {
#ifdef RUNNER_SFX_HAS_VORBIS
    const auto bytes = EncodeOggVorbis(channels, 0.3f, serialNumber);
    if (!bytes) return false;
    std::string error;
    if (!eng::WriteFileSafely(file.string(),
                              std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                              error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", file.filename().c_str(), bytes->size());
    return true;
#else
    (void)channels;
    (void)serialNumber;
    std::fprintf(stderr, "%s: this build has no Vorbis encoder\n", file.c_str());
    return false;
#endif
}

} // namespace

bool WriteTestFixtures(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    // Both results are stored before they are combined, so a failed mono file does not keep the
    // stereo one from being attempted.
    const bool mono = WriteOgg(directory / "tone_mono.ogg", {Tone(440.0, 0.5)}, 1);
    const bool stereo = WriteOgg(directory / "tone_stereo.ogg", {Tone(440.0, 0.25), Tone(660.0, 0.25)}, 2);
    return mono && stereo;
}

} // namespace sfx
