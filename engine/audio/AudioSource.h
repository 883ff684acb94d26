#pragma once
// Plays one audio clip at a time on the engine's audio device: a 2D sound at
// the listener, with a loop flag, a pitch (playback speed, 1 = as recorded)
// and a linear volume in [0, 1]. Play starts the clip from the beginning
// (also when it is already playing); Stop ends it and puts the play
// position back to 0; a one-shot stops by itself at the end of the clip.
// Changing the clip stops the source. Disabling the component (or its
// object) stops it. Fields: "clip" (resource path), "loop", "pitch", "volume".

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace eng {

class AudioSource final : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    static void DeclareFields(FieldList<AudioSource>& fields);

    [[nodiscard]] const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    void SetClip(std::shared_ptr<AudioClip> clip);

    [[nodiscard]] bool Loop() const { return m_loop; }
    void SetLoop(bool loop);

    // Values below 0, infinite or NaN are ignored.
    [[nodiscard]] float Pitch() const { return m_pitch; }
    void SetPitch(float pitch);

    // Clamped to [0, 1]; NaN is ignored.
    [[nodiscard]] float Volume() const { return m_volume; }
    void SetVolume(float volume);

    void Play();
    void Stop();
    [[nodiscard]] bool IsPlaying() const;
    // Play position in seconds into the clip; 0 when not playing.
    [[nodiscard]] float Time() const;

    void OnDisable() override;
    void OnDestroy() override;

private:
    // The voice on the engine's device, made on first need.
    AudioDevice* Voice();
    void ReleaseVoice();

    std::shared_ptr<AudioClip> m_clip;
    bool m_loop = false;
    float m_pitch = 1.0f;
    float m_volume = 1.0f;

    std::weak_ptr<AudioDevice> m_device;
    AudioVoiceId m_voice = 0;
};

} // namespace eng
