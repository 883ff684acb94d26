/*
 * Plays voices through OpenAL, with one source per voice and OpenAL buffers for the uploaded
 * sounds. Callers see ids from counters kept here, and two maps lead from them to the OpenAL
 * names. OpenAL calls act on the current context, so methods make this device's context current
 * before touching a source or buffer. Pausing uses the whole-device extension when it is there;
 * otherwise playing sources are paused one by one and remembered in m_pausedVoices, which Stop,
 * SetBuffer and the destroy calls must keep in step.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <climits>

namespace eng {

// Returns null on failure, with the reason in whyNot if the caller passed one. On success the new
// object takes over both handles, and its context is already current.
std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::Open(const char* deviceName, std::string* whyNot) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (device == nullptr) {
        if (whyNot) *whyNot = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        // The context may exist without having become current; it has to go before its device is
        // closed.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (whyNot) *whyNot = "the audio device opened but refused a context";
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context));
}

OpenAlAudioDevice::OpenAlAudioDevice(ALCdevice* device, ALCcontext* context)
    : m_device(device), m_context(context) {
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) m_deviceName = name;
    if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device") == ALC_TRUE) {
        m_pauseDevice =
            reinterpret_cast<DevicePauseFunction>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
        m_resumeDevice =
            reinterpret_cast<DevicePauseFunction>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        // Both functions or neither: later code tests only m_pauseDevice and then relies on the
        // resume function too.
        if (!m_pauseDevice || !m_resumeDevice) m_pauseDevice = m_resumeDevice = nullptr;
    }
}

// The order matters: sources go first because a buffer in use cannot be deleted, the context is
// released before it is destroyed, and the device closes last because it must have no contexts
// left.
OpenAlAudioDevice::~OpenAlAudioDevice() {
    MakeCurrent();
    for (auto& [id, voice] : m_voices) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    for (auto& [id, name] : m_buffers)
        alDeleteBuffers(1, &name);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

std::string OpenAlAudioDevice::Description() const {
    return m_deviceName.empty() ? std::string("OpenAL Soft")
                                : "OpenAL Soft (device \"" + m_deviceName + "\")";
}

void OpenAlAudioDevice::MakeCurrent() const {
    // Only one device is live in a normal run; tests may open several in turn.
    if (alcGetCurrentContext() != m_context) alcMakeContextCurrent(m_context);
}

AudioBufferId OpenAlAudioDevice::CreateBuffer(const PcmData& pcm) {
    if (pcm.sampleRate <= 0 || (pcm.channels != 1 && pcm.channels != 2)) return 0;
    const std::size_t bytes = pcm.samples.size() * sizeof(std::int16_t);
    // OpenAL takes the size as a signed int, so a larger sound would wrap in the cast below.
    if (bytes > static_cast<std::size_t>(INT_MAX)) return 0;
    MakeCurrent();
    // Clears any older error, so that the checks below see only what these calls cause.
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(name, format, pcm.samples.data(), static_cast<ALsizei>(bytes), pcm.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        // The name exists although the upload failed, and it is not in the map yet, so nothing
        // else would free it.
        alDeleteBuffers(1, &name);
        return 0;
    }
    // OpenAL may reuse a deleted name; with a counter of its own, an old id does not lead to a
    // newer sound that got the same name.
    const AudioBufferId id = m_nextBuffer++;
    m_buffers[id] = name;
    return id;
}

void OpenAlAudioDevice::DestroyBuffer(AudioBufferId buffer) {
    auto it = m_buffers.find(buffer);
    if (it == m_buffers.end()) return;
    MakeCurrent();
    // OpenAL refuses to delete a buffer a source still holds.
    for (auto& [id, voice] : m_voices) {
        if (voice.buffer != buffer) continue;
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.buffer = 0;
        // Without this, IsPlaying would go on reporting a held voice as playing after its sound is
        // gone.
        m_pausedVoices.erase(id);
    }
    alDeleteBuffers(1, &it->second);
    m_buffers.erase(it);
}

AudioVoiceId OpenAlAudioDevice::CreateVoice() {
    MakeCurrent();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // OpenAL limits the number of sources, so this can fail in normal use; 0 tells the caller.
    if (alGetError() != AL_NO_ERROR) return 0;
    // Placed at the listener with no distance falloff, so a mono sound is heard centred and at its
    // own gain wherever the listener is.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    const AudioVoiceId id = m_nextVoice++;
    m_voices[id] = Voice{source, 0};
    return id;
}

void OpenAlAudioDevice::DestroyVoice(AudioVoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    MakeCurrent();
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    m_pausedVoices.erase(voice);
    m_voices.erase(it);
}

const OpenAlAudioDevice::Voice* OpenAlAudioDevice::FindVoice(AudioVoiceId voice) const {
    auto it = m_voices.find(voice);
    return it != m_voices.end() ? &it->second : nullptr;
}

// An id that is not in the map, 0 included, detaches the current buffer instead of being ignored.
void OpenAlAudioDevice::SetBuffer(AudioVoiceId voice, AudioBufferId buffer) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    MakeCurrent();
    auto found = m_buffers.find(buffer);
    // OpenAL rejects a buffer change on a playing or paused source, so the stop must come first.
    alSourceStop(it->second.source);
    alSourcei(it->second.source, AL_BUFFER, found != m_buffers.end() ? static_cast<ALint>(found->second) : 0);
    it->second.buffer = found != m_buffers.end() ? buffer : 0;
    m_pausedVoices.erase(voice);
}

void OpenAlAudioDevice::SetLoop(AudioVoiceId voice, bool loop) {
    if (const Voice* v = FindVoice(voice)) {
        MakeCurrent();
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenAlAudioDevice::SetPitch(AudioVoiceId voice, float pitch) {
    if (!IsValidPitchOrGain(pitch)) return;
    if (const Voice* v = FindVoice(voice)) {
        MakeCurrent();
        alSourcef(v->source, AL_PITCH, pitch);
    }
}

void OpenAlAudioDevice::SetGain(AudioVoiceId voice, float linearGain) {
    if (!IsValidPitchOrGain(linearGain)) return;
    if (const Voice* v = FindVoice(voice)) {
        MakeCurrent();
        alSourcef(v->source, AL_GAIN, linearGain);
    }
}

void OpenAlAudioDevice::Play(AudioVoiceId voice) {
    const Voice* v = FindVoice(voice);
    if (!v) return;
    MakeCurrent();
    alSourcePlay(v->source);
    if (m_paused && !m_pauseDevice) {
        // The device cannot pause as a whole: hold this voice until resume.
        alSourcePause(v->source);
        m_pausedVoices.insert(voice);
    }
}

void OpenAlAudioDevice::Stop(AudioVoiceId voice) {
    const Voice* v = FindVoice(voice);
    if (!v) return;
    MakeCurrent();
    alSourceStop(v->source);
    // A voice left in the set would be started again on resume.
    m_pausedVoices.erase(voice);
}

bool OpenAlAudioDevice::IsPlaying(AudioVoiceId voice) const {
    const Voice* v = FindVoice(voice);
    if (!v) return false;
    // A held source reports AL_PAUSED, but to the caller it is still playing, so the set is asked
    // before OpenAL.
    if (m_pausedVoices.contains(voice)) return true;
    MakeCurrent();
    ALint state = AL_INITIAL;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

double OpenAlAudioDevice::PlayPosition(AudioVoiceId voice) const {
    const Voice* v = FindVoice(voice);
    if (!v) return 0.0;
    MakeCurrent();
    // OpenAL reports the offset in seconds of the buffer itself, so pitch needs no correction
    // here.
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioDevice::Update(double /*elapsedSeconds*/) {
    // OpenAL mixes on its own thread in real time; nothing to advance here.
}

void OpenAlAudioDevice::SetPaused(bool paused) {
    // A repeated call changes nothing, so pauses do not nest: one resume ends any number of them.
    if (paused == m_paused) return;
    m_paused = paused;
    MakeCurrent();
    // Pausing the whole device leaves the source states alone, so IsPlaying needs no help from
    // m_pausedVoices on this path.
    if (m_pauseDevice) {
        (paused ? m_pauseDevice : m_resumeDevice)(m_device);
        return;
    }
    if (paused) {
        for (auto& [id, voice] : m_voices) {
            ALint state = AL_INITIAL;
            alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
            // Only voices that are playing now are collected, so resume does not start ones that
            // had ended or never begun.
            if (state != AL_PLAYING) continue;
            alSourcePause(voice.source);
            m_pausedVoices.insert(id);
        }
    } else {
        for (AudioVoiceId id : m_pausedVoices) {
            // Playing a paused source continues from where it was held.
            if (const Voice* v = FindVoice(id)) alSourcePlay(v->source);
        }
        // Must be emptied after resuming, or IsPlaying would keep answering true for these voices
        // once their sounds have ended.
        m_pausedVoices.clear();
    }
}

} // namespace eng
