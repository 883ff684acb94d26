#pragma once
// The designer's level command (`runner level ...`):
//
//   level check LEVEL.txt
//       the findings on the text (FILE:LINE:COLUMN: warning: ...), a summary
//       of the road, and whether the level can be won, with the best run,
//       its margins and the rows where leaving it loses
//   level check --generated [--seed S] [--level N]
//       the same summary for a generated level (level number N, 1 by default)
//   level check --verify LEVEL.txt
//       the check, then the best run turned into an input script and played
//       through the real game, and the run with no input played too: what
//       was predicted beside what was played (the verdict, segments at the
//       end, the line of a crash)
//   level check --generated --count K [--seed S] [--level N]
//       K generated levels, seeds S to S+K-1 (S is 1 by default): the share
//       that can be won, the share that plays itself (won with no input)
//       and the tightest margins
//   level check --generated [--seed S] [--level N] [--count K] --verify
//       the same, each level also played in the game as
//       `runner --headless --seed S --level N` builds it (the same level:
//       both seed the generator just before generating): the best run and
//       no input, one line a level with --count, and how many agree
//
// Every check also says whether the level plays itself.
//   level preview LEVEL.txt -o level.png
//   level preview --generated [--seed S] [--level N] -o level.png
//       a top-down picture of the whole road with the best run drawn over it
//
// Options: --set Name=value changes a tuning value for this run (repeatable;
// "--set FoodRate=0.5", "--set SegmentLengthRange=3,8");
// --lane-change-rows N replaces the steering model's rows per lane change
// (0: no steering); --base PATH names the empty level template whose tuning a
// text is checked with (default "Prefabs/Level"); --template PATH the level
// template to generate (default: the one level N plays); --assets DIR sets
// the assets folder.
//
// A generated level with seed S is the one `runner author --generate --seed S`
// builds from the same template.
//
// Exit statuses (CommandExit.h): check gives 0 when the level can be won
// and the text has no warnings, 1 when it can be won but has warnings, 2
// when it cannot be won, does not build, or the game's verdict differs from
// the check's (--verify); with --count, 0 when every level can be won and 2
// otherwise. preview gives 0 when the picture is written, 2 for a level that
// does not build and 3 when the picture cannot be written. A wrong command
// line is 2; --help prints the usage and gives 0.
//
// Like the authoring command it runs its own engine: call it with no engine
// running, after the game's types are registered. argv[0] is the command's
// name and is skipped.

#include "game/designer/LevelPlay.h"

namespace Game {

// `play` runs a level text in the real game; without it --verify is refused.
int RunLevelCommand(int argc, char** argv, const PlayLevel& play = {});

} // namespace Game
