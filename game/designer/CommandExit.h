#pragma once
// The exit statuses of the designer commands (`runner author`, `runner level`):
// one table for both, shown by their --help and in README.

namespace Game {

enum CommandExit : int {
    // Done: the level can be won; the file asked for is written.
    kExitDone = 0,
    // Done, but the level text has warnings (or was written with --force
    // although it cannot be won).
    kExitWarnings = 1,
    // Refused: the level text cannot be read, does not build or cannot be
    // won; or the command line is wrong. Nothing is written.
    kExitRefused = 2,
    // A file could not be written.
    kExitFileFailed = 3,
};

inline constexpr const char* kExitStatusHelp =
    "exit status: 0 done (the level can be won, the file is written);\n"
    "             1 done, but the text has warnings (or is written with --force though it cannot be won);\n"
    "             2 refused: the text cannot be read, does not build or cannot be won,\n"
    "               or the command line is wrong; nothing is written;\n"
    "             3 a file could not be written\n";

} // namespace Game
