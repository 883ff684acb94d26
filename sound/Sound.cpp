/*
 * Maps the enumerated effects and music to resource paths and sends them as requests to a sound
 * service kept in a static pointer. A play or stop request builds its path first, which throws for
 * an unknown value, then asks SoundService for the service and skips the sound if there is none.
 * Both steps run inside Guarded, which logs the exception. The kept service is shared by these
 * calls until ResetSoundService drops it.
 */
#include "sound/Sound.h"

#include <array>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/common/ServiceLocator.h"

namespace Game {

std::shared_ptr<ISoundService> Sound::soundService;
// Set at the first failed lookup so that the log gets one line instead of one per skipped sound;
// ResetSoundService clears it.
bool Sound::missingServiceReported = false;

namespace {

[[noreturn]] void ThrowOutOfRange(const char* enumeration, std::int32_t value) {
    throw std::out_of_range(std::string("self: ") + std::to_string(value) + " is not a " + enumeration +
                            " value");
}

// Runs a sound request; a failure is logged instead of unwinding through the gameplay that asked.
template <class Request> void Guarded(const char* what, Request&& request) {
    try {
        request();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Sound.") + what + ": " + e.what());
    }
}

// The path of a sound effect, made once per effect: one plays for every bone
// eaten, and building the path each time allocated. A value outside the
// enumeration is built (and so refused) through FilePath, into `spare`.
const std::string& SePath(Sound::Se self, std::string& spare) {
    // The enumerator's value is the index, so the order must follow Se: level_complete is 2 and
    // sits in slot 2. A new effect numbered 4 would still work without an entry, through the
    // slower path below, once FileName knows it.
    static const std::array<std::string, 4> paths = {
        Sound::FilePath(Sound::Se::bone_get), Sound::FilePath(Sound::Se::bone_broken),
        Sound::FilePath(Sound::Se::level_complete), Sound::FilePath(Sound::Se::level_failed)};
    // The unsigned cast turns a negative value into a huge index, -1 into 4294967295, so one
    // comparison rejects both ends of the range.
    const auto index = static_cast<std::size_t>(static_cast<std::uint32_t>(self));
    if (index < paths.size()) return paths[index];
    spare = Sound::FilePath(self);
    return spare;
}

} // namespace

std::string Sound::FileName(Se self) {
    switch (self) {
    case Se::bone_get:
        return "bone_get";
    case Se::bone_broken:
        return "bone_broken";
    case Se::level_complete:
        return "level_complete";
    case Se::level_failed:
        return "level_failed";
    }
    ThrowOutOfRange("Sound::Se", static_cast<std::int32_t>(self));
}

std::string Sound::FilePath(Se self) {
    return "Sounds/Se/" + FileName(self);
}

std::string Sound::FileName(Bgm self) {
    switch (self) {
    case Bgm::Default:
        return "default";
    }
    ThrowOutOfRange("Sound::Bgm", static_cast<std::int32_t>(self));
}

std::string Sound::FilePath(Bgm self) {
    return "Sounds/Bgm/" + FileName(self);
}

std::shared_ptr<ISoundService> Sound::SoundService() {
    // A null result is not remembered as final: each call looks again until a service has been
    // registered.
    if (!soundService) soundService = ServiceLocator::Resolve<ISoundService>();
    if (!soundService && !missingServiceReported) {
        missingServiceReported = true;
        eng::Log::Error("Sound: no ISoundService is registered; sounds are skipped");
    }
    return soundService;
}

void Sound::ResetSoundService() {
    soundService.reset();
    missingServiceReported = false;
}

void Sound::Play(Se self) {
    Guarded("Play", [self] {
        // Declared before the path because the returned reference may point into it.
        std::string spare;
        const std::string& path = SePath(self, spare);
        if (auto service = SoundService()) service->PlaySe(path, false);
    });
}

void Sound::PlayLoop(Se self) {
    Guarded("PlayLoop", [self] {
        std::string spare;
        const std::string& path = SePath(self, spare);
        if (auto service = SoundService()) service->PlaySe(path, true);
    });
}

void Sound::PlayLoop(Bgm self) {
    Guarded("PlayLoop", [self] {
        const std::string path = FilePath(self);
        if (auto service = SoundService()) service->PlaySe(path, true);
    });
}

void Sound::Stop(Se self) {
    Guarded("Stop", [self] {
        std::string spare;
        const std::string& path = SePath(self, spare);
        if (auto service = SoundService()) service->StopSe(path);
    });
}

void Sound::PlayMusic(Bgm self) {
    Guarded("PlayMusic", [self] {
        const std::string path = FilePath(self);
        if (auto service = SoundService()) service->PlayBgm(path, true);
    });
}

void Sound::SetMuted(bool muted) {
    if (auto service = SoundService()) service->SetMuted(muted);
}

bool Sound::IsMuted() {
    // A question, not a request: no service is not reported here.
    if (!soundService) soundService = ServiceLocator::Resolve<ISoundService>();
    return soundService && soundService->IsMuted();
}

std::shared_ptr<eng::Sequence> Sound::Play(Se self, int count, float interval) {
    std::shared_ptr<eng::Sequence> sequence = eng::MakeSequence();
    // With count 3 and interval 0.5 the plays fall at 0, 0.5 and 1.0 and the sequence ends at 1.5.
    // Each callback looks up the service when it fires, not when the sequence is built.
    for (int i = 0; i < count; ++i)
        sequence->AppendCallback([self] { Play(self); }).AppendInterval(interval);
    return sequence;
}

} // namespace Game
