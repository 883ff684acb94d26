/*
 * Keeps at most one uploaded copy of a clip's samples, tied by a weak reference to the device that
 * holds it.
 */
#include "engine/audio/AudioClip.h"

#include <utility>

namespace eng {

AudioClip::AudioClip(PcmData pcm) : m_pcm(std::move(pcm)) {}

AudioClip::~AudioClip() {
    ReleaseBuffer();
}

AudioBufferId AudioClip::BufferOn(const std::shared_ptr<AudioDevice>& device) {
    if (!device) return 0;
    if (m_buffer != 0 && m_device.lock() == device) return m_buffer;
    // A different device (a new engine) or none yet: upload again.
    ReleaseBuffer();
    // A refused upload leaves 0 here, so the next call tries again.
    m_buffer = device->CreateBuffer(m_pcm);
    m_device = device;
    return m_buffer;
}

void AudioClip::ReleaseBuffer() {
    if (m_buffer == 0) return;
    if (auto device = m_device.lock()) device->DestroyBuffer(m_buffer);
    m_buffer = 0;
    m_device.reset();
}

} // namespace eng
