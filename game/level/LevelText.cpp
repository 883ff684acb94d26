/*
 * Turns the text of a level into road segments and object positions, or into an error message with
 * a line number. ReadLevelText trims the text, splits it into lines and makes two passes over
 * them. The first decodes the lines and closes a segment at each one that parses as an integer;
 * the second walks the decoded characters and places objects at the heights those segments hold.
 * It needs the complete segment list, so the passes cannot be swapped. The lines are views into
 * the caller's text, which must stay alive during the call.
 */
#include "game/level/LevelText.h"

#include "engine/core/Format.h"
#include "engine/core/QuotedText.h"
#include "game/level/Lanes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Game {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one well-formed UTF-8 sequence at `pos`, or consumes one byte as
// U+FFFD when none starts there.
char32_t NextCharacter(std::string_view text, std::size_t& pos) {
    // The caller must keep pos below text.size(). Each path moves pos forward by at least one
    // byte, so a loop over the text ends.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t value = 0;
    // Smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, so it is refused
    // and gives two replacement characters, one per byte.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    if (pos + length > text.size()) {
        ++pos;
        return kReplacement;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!IsContinuation(byte)) {
            ++pos;
            return kReplacement;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return value;
}

int CountLines(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

LevelTextResult Fail(std::string message, int line = 0) {
    LevelTextResult result;
    result.error = std::move(message);
    result.errorLine = line;
    return result;
}

} // namespace

bool IsLevelTextSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view TrimLevelText(std::string_view text) {
    // The mark goes first, since its bytes are not white space and would stop the loop below at
    // the front.
    text = eng::WithoutByteOrderMark(text);
    while (!text.empty() && IsLevelTextSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsLevelTextSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitLevelLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        // A carriage return before the line feed stays in the piece: ParseIntegerLine accepts it
        // as white space, while DecodeCharacters counts it as a character.
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<int> ParseIntegerLine(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && IsLevelTextSpace(line[pos]))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
        negative = line[pos] == '-';
        ++pos;
    }
    // The sign must touch the digits: "- 5" has none here and is no integer line.
    const std::size_t digitsStart = pos;
    // One past the largest magnitude (2^31 for the negative side) stops the sum early.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        // The magnitude is at most 2^31 before this step, so ten times it plus a digit fits 64
        // bits.
        magnitude = magnitude * 10 + (line[pos] - '0');
        if (magnitude > kLimit) return std::nullopt;
        ++pos;
    }
    if (pos == digitsStart) return std::nullopt;
    while (pos < line.size() && IsLevelTextSpace(line[pos]))
        ++pos;
    if (pos != line.size()) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    // 2147483648 passes the check in the loop but is refused here; -2147483648 is accepted.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

std::vector<char32_t> DecodeCharacters(std::string_view line) {
    std::vector<char32_t> characters;
    characters.reserve(line.size());
    std::size_t pos = 0;
    while (pos < line.size())
        characters.push_back(NextCharacter(line, pos));
    return characters;
}

LevelTextResult ReadLevelText(std::string_view text, float blockSize, int horizontalBlockCount) {
    // Line numbers in messages count the blank lines the trim removed.
    const std::string_view trimmed = TrimLevelText(text);
    const int firstLine =
        1 + CountLines(text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data())));
    const std::vector<std::string_view> lines = SplitLevelLines(trimmed);
    if (lines.size() > static_cast<std::size_t>(kMaxLevelTextLines))
        return Fail(eng::Format("the level text has {0} lines; a level text may have at most {1}",
                                lines.size(), kMaxLevelTextLines));
    const int lineCount = static_cast<int>(lines.size());

    LevelTextResult result;
    LevelTextLayout& layout = result.layout;

    // Length of the level in rows.
    const std::optional<int> factor = eng::CheckedTruncToInt(blockSize);
    // The product is formed in 64 bits, so an excessive length is seen before it is narrowed. The
    // block size is truncated: 10 lines at 1.5 give 10 rows.
    const std::int64_t total = factor ? std::int64_t{lineCount} * *factor : 0;
    if (!factor || total < 1 || total > std::numeric_limits<int>::max())
        return Fail(
            eng::Format("{0} lines with a BlockSize of {1} give a level length of {2} rows; it must be "
                        "at least 1 (BlockSize must be 1 or more)",
                        lineCount, blockSize, factor ? std::to_string(total) : std::string("no number")));
    layout.totalDistance = static_cast<int>(total);

    // Segment pass.
    std::vector<std::vector<char32_t>> characters(lines.size());
    std::int64_t height = 0;
    int start = 0;
    for (int i = 0; i < lineCount; ++i) {
        characters[static_cast<std::size_t>(i)] = DecodeCharacters(lines[static_cast<std::size_t>(i)]);
        if (characters[static_cast<std::size_t>(i)].size() > static_cast<std::size_t>(kMaxLevelTextLanes))
            return Fail(eng::Format("the line has {0} characters; a line may have at most {1} (one a lane)",
                                    characters[static_cast<std::size_t>(i)].size(), kMaxLevelTextLanes),
                        firstLine + i);
        const std::optional<int> value = ParseIntegerLine(lines[static_cast<std::size_t>(i)]);
        if (!value) continue;
        // The segment takes the height from before this line's value is added. The lines TT, 3,
        // HH, -1 give rows 0 to 2 at height 0 and rows 2 to 4 at height 3, ends exclusive; the
        // final height of 2 is range-checked but used by no segment.
        layout.segments.push_back(RoadSegment{start, i + 1, static_cast<int>(height)});
        height += *value;
        if (height > std::numeric_limits<int>::max() || height < std::numeric_limits<int>::min())
            return Fail(
                eng::Format("the heights summed up to this line ({0}) leave the 32-bit range", height),
                firstLine + i);
        start = i + 1;
    }
    if (layout.segments.empty())
        return Fail("the level text has no integer line, so its road has no segment");

    // Object pass.
    std::size_t b = 0;
    const std::size_t last = layout.segments.size() - 1;
    for (int i = 0; i < lineCount; ++i) {
        const std::vector<char32_t>& line = characters[static_cast<std::size_t>(i)];
        if (line.size() == 1) continue;
        // Positions are computed in blocks and then scaled: an H in row 5 at height 2 with
        // blockSize 2 gets y = 2.1 * 2 = 4.2 and z = 10.
        const float h = static_cast<float>(layout.segments[b].Height);
        for (std::size_t k = 0; k < line.size(); ++k) {
            const float x = GetXPosByIndex(static_cast<std::int64_t>(k), horizontalBlockCount);
            if ((line[k] == U'T' || line[k] == U'H') && layout.objects.size() >= kMaxLevelTextObjects)
                return Fail(eng::Format("the level text places more than {0} objects", kMaxLevelTextObjects),
                            firstLine + i);
            if (line[k] == U'T')
                layout.objects.push_back(
                    {LevelObjectKind::Person, eng::Vec3(x, h, static_cast<float>(i)) * blockSize});
            else if (line[k] == U'H')
                layout.objects.push_back(
                    {LevelObjectKind::Food, eng::Vec3(x, h + 0.1f, static_cast<float>(i)) * blockSize});
        }
        // The test comes after the row's objects are placed, so the row equal to EndDistance still
        // uses segment b's height. At the last segment b stays put, which keeps the index valid
        // for rows after the last integer line.
        if (i == layout.segments[b].EndDistance) b = std::min(b + 1, last);
    }
    return result;
}

} // namespace Game
