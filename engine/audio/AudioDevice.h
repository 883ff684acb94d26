#pragma once
// The audio output the engine plays through. Two implementations behave the
// same to the caller: OpenAlAudioDevice (real output through OpenAL Soft)
// and SilentAudioDevice (no output; voices advance by the frame time).
//
// A buffer is an uploaded sound; a voice plays one buffer at a time. Ids are
// never 0 for a live object, and calls with an unknown id do nothing (reads
// answer "not playing", position 0). All calls come from the main thread.
//
// Voice behaviour both devices share:
//  - Play starts the buffer from the beginning, also when already playing.
//    A voice without a buffer, or with an empty one, stops at once.
//  - Stop ends playback and puts the position back to 0.
//  - A one-shot voice stops by itself at the end of its buffer (position 0
//    again); a looping one wraps around.
//  - The position advances by pitch x elapsed time, in seconds of the buffer.
//  - Setting a buffer stops the voice first. Destroying a buffer stops and
//    detaches every voice that holds it.
//  - Pitch and gain must be finite and >= 0; other values are ignored.
//  - While the device is paused nothing advances, but voices keep their
//    playing state, so a sound resumes where it was.

#include <cstdint>
#include <string>

#include "engine/audio/PcmData.h"

namespace eng {

using AudioBufferId = std::uint32_t;
using AudioVoiceId = std::uint32_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // A short description for the log ("OpenAL Soft (device name)", "silent").
    [[nodiscard]] virtual std::string Description() const = 0;
    [[nodiscard]] virtual bool IsSilent() const = 0;

    // Returns 0 if the sound cannot be uploaded.
    [[nodiscard]] virtual AudioBufferId CreateBuffer(const PcmData& pcm) = 0;
    virtual void DestroyBuffer(AudioBufferId buffer) = 0;

    // Returns 0 if no more voices can be made.
    [[nodiscard]] virtual AudioVoiceId CreateVoice() = 0;
    virtual void DestroyVoice(AudioVoiceId voice) = 0;

    virtual void SetBuffer(AudioVoiceId voice, AudioBufferId buffer) = 0;
    virtual void SetLoop(AudioVoiceId voice, bool loop) = 0;
    virtual void SetPitch(AudioVoiceId voice, float pitch) = 0;
    virtual void SetGain(AudioVoiceId voice, float linearGain) = 0;
    virtual void Play(AudioVoiceId voice) = 0;
    virtual void Stop(AudioVoiceId voice) = 0;
    [[nodiscard]] virtual bool IsPlaying(AudioVoiceId voice) const = 0;
    // Play position in seconds of the buffer.
    [[nodiscard]] virtual double PlayPosition(AudioVoiceId voice) const = 0;

    // Once per frame with the frame's real (unscaled) duration in seconds.
    virtual void Update(double elapsedSeconds) = 0;
    // Pauses or resumes all output (the application going to or coming back
    // from the background).
    virtual void SetPaused(bool paused) = 0;
    [[nodiscard]] virtual bool IsPaused() const = 0;
};

// Pitch and gain values every device accepts.
[[nodiscard]] inline bool IsValidPitchOrGain(float value) {
    return value >= 0.0f && value <= 3.4028235e38f; // false for NaN and infinity
}

} // namespace eng
