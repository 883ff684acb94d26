/*
 * Turns arbitrary bytes into one printable line for messages, and strips a leading byte order
 * mark. Quote walks the text one character at a time: printable ASCII is copied, a byte from 0x80
 * up is offered to Utf8Length, and whatever that rejects is escaped as a single byte.
 */
#include "engine/core/QuotedText.h"

#include <algorithm>
#include <cstdio>

namespace eng {
namespace {

// Length of the valid UTF-8 sequence at `pos` (no overlong forms, no
// surrogates), or 0.
std::size_t Utf8Length(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    // The range allowed for the second byte; certain lead bytes narrow it, and later bytes use the
    // full 0x80 to 0xBF.
    unsigned low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 could start just overlong forms, so two-byte leads begin at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a smaller second byte would be overlong; after 0xED a larger one would encode
        // a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0 a smaller second byte would be overlong; after 0xF4 a larger one would pass
        // U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and byte() must not read beyond it.
    if (pos + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned b = byte(pos + i);
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 0;
    }
    // C1 control characters (U+0080..U+009F) are escaped like C0 ones.
    if (length == 2 && lead == 0xC2 && byte(pos + 1) <= 0x9F) return 0;
    return length;
}

} // namespace

std::string Quote(std::string_view text, std::size_t maxCharacters) {
    std::string out;
    out.reserve(std::min(text.size(), maxCharacters * 4) + 8);
    std::size_t characters = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Tested while text remains, so text of exactly maxCharacters gets no dots: with a limit
        // of 3, "abc" stays and "abcd" becomes "abc...".
        if (characters == maxCharacters) {
            out += "...";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x20 && c < 0x7F) {
            // Doubled so that a backslash followed by n in the input differs from an escaped
            // newline.
            if (c == '\\') out += '\\';
            out += static_cast<char>(c);
            ++pos;
        } else if (const std::size_t length = c >= 0x80 ? Utf8Length(text, pos) : 0; length > 0) {
            out.append(text.substr(pos, length));
            pos += length;
        } else {
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
            // Moves on by one byte, so that valid text right after a bad byte is kept: E2 41 comes
            // out as \xE2A.
            ++pos;
        }
        // One per input character, however long its escape is.
        ++characters;
    }
    return out;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    // substr shortens the count for a text under three bytes, so short or empty input simply fails
    // to match.
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

} // namespace eng
