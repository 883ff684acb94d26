#pragma once
// A throw-away assets folder for audio tests: silent tones of exact lengths
// written as WAV files, plus whatever other files a test adds. The resource
// root points at it while the fixture lives; the engine runs on the silent
// device.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/WavEncoder.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"

namespace eng::test {

class AudioAssetsTest : public ::testing::Test {
protected:
    AudioAssetsTest() {
        AudioSystem::SetBackendOptions(AudioBackendOptions{true, "test", ""});
        RegisterAudioTypes();
        m_root = std::filesystem::temp_directory_path() /
                 ("runner-audio-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(m_root);
        Resources::ClearCache();
        Resources::SetRoot(m_root.string());
    }
    ~AudioAssetsTest() override {
        Resources::ClearCache();
        Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        AudioSystem::ResetBackendOptions();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Writes `path`.wav: a mono clip of `frames` samples at 22050 Hz.
    void WriteClip(const std::string& path, std::size_t frames, int sampleRate = 22050) {
        PcmData pcm;
        pcm.sampleRate = sampleRate;
        pcm.channels = 1;
        pcm.samples.assign(frames, 0);
        const auto bytes = EncodeWav16(pcm);
        WriteFile(path + ".wav", std::string(bytes.begin(), bytes.end()));
    }
    void WriteFile(const std::string& fileName, const std::string& bytes) {
        const auto file = m_root / fileName;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // 1/64 s frames add up exactly, so the frame in which a sound ends is known.
    static constexpr double Frame = 1.0 / 64.0;
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine.RunFrame(Frame);
    }

    Engine engine;

private:
    std::filesystem::path m_root;
    static inline int s_count = 0;
};

} // namespace eng::test
