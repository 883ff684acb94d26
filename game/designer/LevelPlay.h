#pragma once
// Playing a level through the real game, for `level check --verify`: a
// level text, or a generated level the game builds itself from a seed.
// The designer tools cannot run the game themselves (they sit below it); the
// runner hands them a function that does (app/LevelPlayer.h).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Game {

struct PlayRequest {
    // The level text to play; when empty, the game generates level
    // `levelNumber` from `seed` as `runner --headless --seed S --level N` does
    // (the checker's GenerateLevelPlan draws the same numbers in the same order).
    std::string levelTextFile;
    std::uint64_t seed = 1;
    int levelNumber = 1;
    // The lane to pass each row in (kOnAxis for the road's axis); empty: no input at all.
    std::vector<int> lanes;
    // Frames to play at most; the run ends at the first level end or crash.
    std::uint64_t frames = 0;
};

struct PlayedRun {
    // Why the game could not be played; empty when it was.
    std::string error;
    bool won = false;
    bool crashed = false;
    // Where the contact box's centre was at the crash (world z), and whether
    // a bystander crashed it (otherwise a step did).
    double crashZ = 0.0;
    bool crashedByBystander = false;
    // Leg segments at the end (at the crash: the segments it had).
    std::int64_t segments = 0;
    int foodEaten = 0;
    int bystandersHit = 0;
    // The input script that was played (the pointer events, one a line).
    std::string script;
    // The same script replayed gave the same events.
    bool replayedTheSame = true;
};

using PlayLevel = std::function<PlayedRun(const PlayRequest&)>;

} // namespace Game
