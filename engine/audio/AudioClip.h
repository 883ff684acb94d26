#pragma once
// A decoded sound loaded by resource path ("Sounds/Se/bone_get" from a .wav
// or .ogg file). The samples stay in memory; each audio device gets its own
// copy on first play, released when the clip is destroyed (the last holder
// lets go after the resource cache unloaded it).

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/PcmData.h"
#include "engine/core/Asset.h"

namespace eng {

class AudioClip final : public Asset {
public:
    explicit AudioClip(PcmData pcm);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    [[nodiscard]] std::string TypeName() const override { return "AudioClip"; }

    // Length in seconds.
    [[nodiscard]] float Length() const { return static_cast<float>(m_pcm.LengthSeconds()); }
    [[nodiscard]] int Frequency() const { return m_pcm.sampleRate; }
    [[nodiscard]] int Channels() const { return m_pcm.channels; }
    // Sample frames (one value per channel each).
    [[nodiscard]] std::size_t FrameCount() const { return m_pcm.FrameCount(); }
    [[nodiscard]] const PcmData& Pcm() const { return m_pcm; }

    // This clip's buffer on `device`, uploaded on first use; 0 if the device
    // refuses it. Main thread only.
    [[nodiscard]] AudioBufferId BufferOn(const std::shared_ptr<AudioDevice>& device);

private:
    void ReleaseBuffer();

    PcmData m_pcm;
    std::weak_ptr<AudioDevice> m_device; // the device m_buffer lives on
    AudioBufferId m_buffer = 0;
};

} // namespace eng
