/*
 * Gives sound tests an engine they step by hand, plus helpers to write WAV clips, build a manager
 * from a template held in memory and look at its effect channels. Clips must be written before
 * they are loaded, and a manager must exist before Preload, which fills that manager's cache. The
 * audio options and the resource root are shared by the whole process, so the constructor sets
 * them for each test and the destructor puts them back.
 */
#pragma once
// A sound manager on the silent device over a throw-away assets folder of
// generated clips of exact lengths. Frames are 1/60 s.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>

#include "SoundManagerTestAccess.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/WavEncoder.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "sound/SoundTypes.h"

namespace Velto::test {

using Access = SoundManagerTestAccess;

class SoundTest : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 60.0;

    SoundTest() {
        // The engine member already exists when this body runs, but no manager has been made yet,
        // so the options are in place before a test plays anything.
        eng::AudioSystem::SetBackendOptions(eng::AudioBackendOptions{true, "test", ""});
        eng::RegisterAudioTypes();
        RegisterSoundTypes();
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for tests within one process.
        m_root = std::filesystem::temp_directory_path() /
                 ("runner-sound-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(m_root);
        // Without this, something cached under an earlier root could answer for the same name in
        // the new folder.
        eng::Resources::ClearCache();
        eng::Resources::SetRoot(m_root.string());
    }
    ~SoundTest() override {
        eng::Resources::ClearCache();
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        eng::AudioSystem::ResetBackendOptions();
        std::error_code ignored;
        // The overload taking an error code reports a failed removal there instead of throwing,
        // which inside a destructor would end the program.
        std::filesystem::remove_all(m_root, ignored);
    }

    // Writes `path`.wav: a mono clip `seconds` long at 22050 Hz.
    void WriteClip(const std::string& path, double seconds) {
        eng::PcmData pcm;
        pcm.sampleRate = 22050;
        pcm.channels = 1;
        // Rounded to the nearest sample: 0.5 s gives 11025. Each sample has the same non-zero
        // value, as only the length matters.
        pcm.samples.assign(static_cast<std::size_t>(std::lround(seconds * pcm.sampleRate)), 1000);
        const auto bytes = eng::EncodeWav16(pcm);
        WriteFile(path + ".wav", std::string(bytes.begin(), bytes.end()));
    }
    void WriteFile(const std::string& fileName, const std::string& bytes) {
        const auto file = m_root / fileName;
        // Clip names may contain folders, such as "Sounds/Se/x", and opening a file for writing
        // does not create them.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // A manager from a template whose component fields are `fields`.
    SoundManager* CreateManager(const eng::Json& fields = eng::Json::object()) {
        eng::Template source;
        source.file = "test SoundManager";
        // Works on a copy, so the caller's fields stay as they were. The type is set afterwards
        // and replaces any "type" among them.
        eng::Json component = fields;
        component["type"] = "Velto::SoundManager";
        source.root = {{"name", "SoundManager"}, {"components", eng::Json::array({component})}};
        return eng::Instantiate(source)->GetComponent<SoundManager>();
    }

    // Starts the loads of `names` and runs a frame so they are in the cache, loaded.
    void Preload(SoundManager& manager, std::initializer_list<const char*> names) {
        for (const char* name : names)
            (void)Access::Cache(manager).Load(name);
        RunFrames(1);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine.RunFrame(Frame);
    }

    // The index of the effect channel holding `name`, or -1.
    static int SeChannelOf(SoundManager& manager, const std::string& name) {
        // The first match wins if several channels hold the same clip.
        for (std::size_t i = 0; i < Access::SeCount(manager); ++i)
            if (Access::Se(manager, i).ClipName() == name) return static_cast<int>(i);
        return -1;
    }
    static int BusySeChannels(SoundManager& manager) {
        int busy = 0;
        for (std::size_t i = 0; i < Access::SeCount(manager); ++i)
            busy += Access::Se(manager, i).Busy() ? 1 : 0;
        return busy;
    }

    // As a base class member, it is built before a derived fixture's constructor runs and
    // destroyed after its destructor, so both can rely on it.
    eng::Engine engine;

private:
    std::filesystem::path m_root;
    // Only ever counts up, so a folder name is not used twice in one process.
    static inline int s_count = 0;
};

} // namespace Velto::test
