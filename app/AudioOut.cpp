#include "app/AudioOut.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixingAudioDevice.h"
#include "engine/audio/WavEncoder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace app {

AudioOut::AudioOut(std::string file)
    : m_file(std::move(file)), m_device(std::make_shared<eng::MixingAudioDevice>()) {
    eng::AudioBackendOptions options;
    options.device = m_device;
    eng::AudioSystem::SetBackendOptions(options);
}

AudioOut::~AudioOut() {
    eng::AudioSystem::ResetBackendOptions();
}

bool AudioOut::Write(std::string* error) const {
    namespace fs = std::filesystem;
    const std::vector<std::uint8_t> bytes = eng::EncodeWav16(m_device->Mixed());
    const fs::path target(m_file);
    fs::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            *error = "cannot write the sound recording \"" + temporary.string() + "\"";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        *error = "cannot write the sound recording \"" + m_file + "\": " + ec.message();
        return false;
    }
    return true;
}

} // namespace app
