#pragma once
// Game::Sound: the game's named sounds. Gameplay names a sound by a member
// of Sound::Se or Sound::Bgm; these functions turn it into its resource path
// and play it through the registered ISoundService.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/tween/Sequence.h"
#include "game/common/ISoundService.h"

namespace Game {

class Sound {
public:
    enum class Bgm : std::int32_t { Default = 0 };
    enum class Se : std::int32_t { bone_get = 0, bone_broken = 1, level_complete = 2, level_failed = 3 };

    // The member's file name; throws std::out_of_range (naming "self" and the
    // value) for a value outside the enumeration.
    [[nodiscard]] static std::string FileName(Se self);
    [[nodiscard]] static std::string FilePath(Se self);
    [[nodiscard]] static std::string FileName(Bgm self);
    [[nodiscard]] static std::string FilePath(Bgm self);

    // The registered service, resolved on first use and kept; null while none
    // is registered (the next use asks again).
    [[nodiscard]] static std::shared_ptr<ISoundService> SoundService();
    // Forgets the kept service (and the "no service" report), so the next use
    // resolves again. For tests and for tearing the services down.
    static void ResetSoundService();

    // Play the effect once or looped, and stop it. A value outside its
    // enumeration, or no registered service, is logged and the sound is
    // skipped; these never throw, so the gameplay that asked goes on.
    static void Play(Se self);
    static void PlayLoop(Se self);
    // The music file plays as a looping effect on an effect channel.
    static void PlayLoop(Bgm self);
    static void Stop(Se self);
    // The music on the sound manager's music channels, looped: it has its
    // own volume (the manager's bgmVolume) and never takes an effect
    // channel. Asking again for the music that plays changes nothing.
    static void PlayMusic(Bgm self);
    // Sound off stops what plays and skips requests until it is on again;
    // with no service registered sound reads as on and nothing happens.
    static void SetMuted(bool muted);
    [[nodiscard]] static bool IsMuted();
    // A sequence that plays the effect `count` times, `interval` seconds
    // apart: the first play when it starts, the end `interval` seconds after
    // the last play. A count of 0 or less gives an empty sequence.
    static std::shared_ptr<eng::Sequence> Play(Se self, int count, float interval);

private:
    static std::shared_ptr<ISoundService> soundService;
    static bool missingServiceReported;
};

} // namespace Game
