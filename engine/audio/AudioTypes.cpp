#include "engine/audio/AudioTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFileDecoder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EngineError.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

namespace {

// A sound file that does not decode is an error in that file: the resource
// layer logs it with the file name and the load yields no asset.
std::shared_ptr<Asset> LoadAudioClip(const std::string& /*path*/, const std::string& /*file*/,
                                     const std::string& bytes) {
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    AudioDecodeResult decoded = DecodeAudioFile(data);
    if (!decoded.ok) throw EngineError(decoded.error);
    return std::make_shared<AudioClip>(std::move(decoded.pcm));
}

} // namespace

void RegisterAudioTypes() {
    Resources::RegisterLoader(".wav", LoadAudioClip);
    Resources::RegisterLoader(".ogg", LoadAudioClip);
    TypeRegistry::RegisterComponent<AudioSource>("eng::AudioSource");
}

} // namespace eng
