#pragma once
// The level authoring command (`runner author ...`):
//
//   author LEVEL.txt -o assets/Levels/LevelN.json [--dump] [--force]
//       checks the text as `runner level check` does and prints the
//       findings; builds a text that can be won into an empty level and
//       saves it as a level template. A text that cannot be won is refused
//       unless --force.
//   author --dump LEVEL.txt
//       the same check, then what the text builds, one object a line, in
//       creation order: its kind (road, step, finish, person, food), local
//       position and local scale
//   author --generate [--seed S] [--template Levels/LevelK] --dump
//       the same for a generated level: by default the template that level
//       number 1 uses, with the shipped parameters
//
// Options: --base PATH names the empty level template to author into
// (default "Prefabs/Level"); --assets DIR sets the assets folder. The exit
// statuses are those of CommandExit.h.
//
// It runs its own engine: call it with no engine running, after the game's
// types are registered. argv[0] is the command's name and is skipped.

namespace Game {

int RunAuthorCommand(int argc, char** argv);

} // namespace Game
