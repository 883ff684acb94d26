#pragma once
// Bad input quoted in a message: the bytes of a damaged or hostile file
// must not reach the terminal as they are (escape sequences, a NUL that cuts
// the message, a line of a megabyte). Quote escapes control bytes and bytes
// that are not UTF-8 as \xHH (\n, \r, \t by name), keeps other UTF-8 text,
// and cuts the text after `maxCharacters` characters with "...".

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::size_t kQuotedTextLength = 80;

[[nodiscard]] std::string Quote(std::string_view text, std::size_t maxCharacters = kQuotedTextLength);

// The UTF-8 byte order mark, which some editors put at the start of a text file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// `text` without a leading byte order mark.
[[nodiscard]] std::string_view WithoutByteOrderMark(std::string_view text);

} // namespace eng
