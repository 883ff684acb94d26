// runner_sfx ASSETS_DIR
//   Synthesises the game's sounds and writes them under ASSETS_DIR/Sounds.
//   Each file is decoded back with the engine's own decoder and checked for
//   clipping and clicks before it is written; any problem fails the run.
// runner_sfx --test-fixtures DIR
//   Writes the Ogg files the audio decoder tests read.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OggWriter.h"
#include "SoundCheck.h"
#include "Sounds.h"
#include "TestFixtures.h"
#include "engine/audio/AudioFileDecoder.h"
#include "engine/audio/WavEncoder.h"
#include "engine/core/OutputFile.h"

namespace fs = std::filesystem;

namespace {

struct Output {
    fs::path file;
    std::vector<std::uint8_t> bytes;
};

// Encodes, decodes back and checks one sound; prints what it measured.
bool Prepare(const sfx::Samples& samples, bool loops, bool asOgg, const fs::path& fileWithoutExtension,
             Output& output) {
    eng::PcmData pcm;
    pcm.sampleRate = sfx::SampleRate;
    pcm.channels = 1;
    pcm.samples = sfx::ToPcm16(samples);

    output.file = fileWithoutExtension;
#ifdef RUNNER_SFX_HAS_VORBIS
    if (asOgg) {
        auto encoded = sfx::EncodeOggVorbis({samples}, 0.4f);
        if (!encoded) {
            std::fprintf(stderr, "%s: the Vorbis encoder refused the settings\n", output.file.c_str());
            return false;
        }
        output.bytes = std::move(*encoded);
        output.file += ".ogg";
    }
#else
    (void)asOgg;
#endif
    if (output.bytes.empty()) {
        output.bytes = eng::EncodeWav16(pcm);
        output.file += ".wav";
    }

    const eng::AudioDecodeResult decoded = eng::DecodeAudioFile(output.bytes);
    if (!decoded.ok) {
        std::fprintf(stderr, "%s: does not decode: %s\n", output.file.c_str(), decoded.error.c_str());
        return false;
    }
    if (decoded.pcm.FrameCount() != pcm.FrameCount()) {
        std::fprintf(stderr, "%s: decodes to %zu frames instead of %zu\n", output.file.c_str(),
                     decoded.pcm.FrameCount(), pcm.FrameCount());
        return false;
    }
    const sfx::SoundReport report = sfx::Measure(decoded.pcm.samples, decoded.pcm.sampleRate);
    const std::string problems = sfx::Problems(report, loops);
    std::printf("%s: %zu bytes, %s%s\n", output.file.filename().c_str(), output.bytes.size(),
                sfx::Describe(report).c_str(), problems.empty() ? "" : (": " + problems).c_str());
    return problems.empty();
}

bool Write(const Output& output) {
    fs::create_directories(output.file.parent_path());
    std::string error;
    if (!eng::WriteFileSafely(
            output.file.string(),
            std::string_view(reinterpret_cast<const char*>(output.bytes.data()), output.bytes.size()),
            error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--test-fixtures") {
        return sfx::WriteTestFixtures(argv[2]) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: runner_sfx ASSETS_DIR | runner_sfx --test-fixtures DIR\n");
        return 2;
    }
    const fs::path sounds = fs::path(argv[1]) / "Sounds";

    std::vector<Output> outputs(5);
    bool ok = true;
    ok &= Prepare(sfx::BoneGet(), false, false, sounds / "Se" / "bone_get", outputs[0]);
    ok &= Prepare(sfx::BoneBroken(), false, false, sounds / "Se" / "bone_broken", outputs[1]);
    ok &= Prepare(sfx::DefaultBgm(), true, true, sounds / "Bgm" / "default", outputs[2]);
    ok &= Prepare(sfx::LevelComplete(), false, false, sounds / "Se" / "level_complete", outputs[3]);
    ok &= Prepare(sfx::LevelFailed(), false, false, sounds / "Se" / "level_failed", outputs[4]);
    if (!ok) {
        std::fprintf(stderr, "runner_sfx: nothing written\n");
        return 1;
    }
    for (const Output& output : outputs) {
        if (!Write(output)) return 1;
    }
    // A resource path names one file: drop the music's other encoding if an
    // earlier run left it.
    const fs::path music = outputs[2].file;
    fs::remove(fs::path(music).replace_extension(music.extension() == ".ogg" ? ".wav" : ".ogg"));
    return 0;
}
