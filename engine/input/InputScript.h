#pragma once
// Pointer input written down one event a line, for replaying headless runs
// and recording played ones:
//
//     FRAME down|move|up X Y
//
// FRAME is the frame number the event arrives in; X and Y are fractions
// of the screen width and height from the bottom-left corner. Blank lines
// and lines starting with '#' are skipped, and so is a UTF-8 byte order mark
// at the start. Frame numbers go up to kMaxFrameNumber.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class PointerAction { Down, Move, Up };

// The largest frame number a script may name, and the longest headless run:
// a day at 60 frames a second.
inline constexpr std::uint64_t kMaxFrameNumber = 60ull * 60 * 60 * 24;

struct PointerEvent {
    std::uint64_t frame = 0;
    PointerAction action = PointerAction::Move;
    float x = 0.0f;
    float y = 0.0f;
};

struct InputScriptResult {
    bool ok = false;
    // "<source>:<line>: <what is wrong>" when not ok.
    std::string error;
    // In the order they must be applied: by frame, then by line.
    std::vector<PointerEvent> events;
};

// Parses a whole script; on the first bad line returns no events and the
// error, naming `sourceName` and the line.
[[nodiscard]] InputScriptResult ParseInputScript(std::string_view text, std::string_view sourceName);

// One line of the format, with a trailing newline.
[[nodiscard]] std::string FormatPointerEvent(const PointerEvent& event);

} // namespace eng
