#pragma once
// The level text format: one line per row of the road, the top line first.
//
//   - The whole text is trimmed of leading and trailing white space, then
//     split at line feeds (the newline of Linux and Android), keeping empty
//     lines. A UTF-8 byte order mark at the start is not part of the text.
//   - White space, here and in integer lines, is the ASCII set: space, tab,
//     line feed, vertical tab, form feed and carriage return.
//   - An integer line holds a 32-bit signed decimal number, with an optional
//     sign and optional white space around it. It closes a road segment
//     (from the row after the previous integer line to this one, at the
//     current height) and then adds its value to the height.
//   - Every other line is an object line: its k-th character (a UTF-8
//     code point, not a byte; a byte that starts no valid sequence counts
//     as one character) is lane k: "T" places a bystander, "H" food,
//     anything else nothing. Lines of exactly one character place nothing.
//   - Objects stand at the height of segment b, where b starts at 0 and
//     moves on (up to the last segment) after a line of two or more
//     characters whose row equals segment b's end.
//
//   - A text has at most kMaxLevelTextLines lines of at most
//     kMaxLevelTextLanes characters, and places at most
//     kMaxLevelTextObjects objects; a larger one is refused.
//
// ReadLevelText turns a text into a layout without touching any scene
// object, so a rejected text changes nothing.

#include "engine/core/MathUtil.h"
#include "game/level/RoadSegment.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

inline constexpr int kMaxLevelTextLines = 50000;
inline constexpr int kMaxLevelTextLanes = 1000;
inline constexpr std::size_t kMaxLevelTextObjects = 100000;

enum class LevelObjectKind { Person, Food };

// One object of a level text: its kind and its local position under the
// level's object root, in world units.
struct LevelObjectPlacement {
    LevelObjectKind kind = LevelObjectKind::Food;
    eng::Vec3 position{0.0f};
};

struct LevelTextLayout {
    // Length of the level in rows: the line count times BlockSize truncated.
    int totalDistance = 0;
    std::vector<RoadSegment> segments;
    // In line order, and from left to right within a line.
    std::vector<LevelObjectPlacement> objects;
};

struct LevelTextResult {
    LevelTextLayout layout;
    // Empty when the text was accepted.
    std::string error;
    // Line of the text (1-based, as editors count) the error is about; 0 for the whole text.
    int errorLine = 0;

    [[nodiscard]] bool Ok() const { return error.empty(); }
};

// The steps of reading, exposed for tests and tools.
[[nodiscard]] bool IsLevelTextSpace(char c);
// Without a leading byte order mark and without surrounding white space.
[[nodiscard]] std::string_view TrimLevelText(std::string_view text);
// Pieces between line feeds, empty ones included; one piece for an empty text.
[[nodiscard]] std::vector<std::string_view> SplitLevelLines(std::string_view text);
// The value of an integer line, or nothing for an object line.
[[nodiscard]] std::optional<int> ParseIntegerLine(std::string_view line);
// The characters (code points) of a line; a stray byte becomes U+FFFD.
[[nodiscard]] std::vector<char32_t> DecodeCharacters(std::string_view line);

// Reads a whole level text for a road of `horizontalBlockCount` lanes and
// blocks of `blockSize` world units.
[[nodiscard]] LevelTextResult ReadLevelText(std::string_view text, float blockSize, int horizontalBlockCount);

} // namespace Game
