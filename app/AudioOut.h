#pragma once
// --audio-out FILE for headless runs: the game's sound is mixed in game time
// by a MixingAudioDevice that the run's engine plays through, and written as
// a 16-bit mono WAV file once the run is over.

#include <memory>
#include <string>

namespace eng {
class MixingAudioDevice;
}

namespace app {

class AudioOut {
public:
    // Makes the audio systems created from now on play into the recording.
    explicit AudioOut(std::string file);
    // Audio systems created later choose their device as usual again.
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Writes the recording under a temporary name beside FILE and then
    // renames it, so FILE is either the old file or the whole new one. False
    // with `error` when it cannot be written.
    [[nodiscard]] bool Write(std::string* error) const;

    [[nodiscard]] const eng::MixingAudioDevice& Device() const { return *m_device; }

private:
    std::string m_file;
    std::shared_ptr<eng::MixingAudioDevice> m_device;
};

} // namespace app
