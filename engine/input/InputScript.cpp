/*
 * Converts between script text and pointer events. Parsing cuts the text into lines, trims and
 * splits each one, checks its four words in order and collects an event; the first bad line ends
 * the parse with an error. The collected events are then sorted by frame, since a script may list
 * frames out of order. Formatting writes a single event back as a line that the parser accepts.
 */
#include "engine/input/InputScript.h"

#include "engine/core/QuotedText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

// Stripping '\r' as well lets files with CRLF line ends parse, since the caller cuts lines at '\n'
// alone.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits on spaces and tabs into at most `max` words; returns the count
// (max + 1 when there are more).
int Split(std::string_view s, std::string_view (&words)[5]) {
    int n = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= s.size()) break;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        // Words past the fifth are counted but not stored, which keeps the array in bounds while
        // the caller still sees a wrong count.
        if (n < 5) words[n] = s.substr(i, j - i);
        ++n;
        i = j;
    }
    return n;
}

bool ParseFloat(std::string_view s, float& out) {
    // from_chars for float is not in every standard library; strtof on a
    // bounded copy is.
    char buf[64] = {};
    // Text is limited to 63 characters so that the zeroed buffer keeps a terminator for strtof.
    if (s.empty() || s.size() >= sizeof(buf)) return false;
    std::copy(s.begin(), s.end(), buf);
    char* end = nullptr;
    out = std::strtof(buf, &end);
    // The whole word must be consumed, so "0.5x" fails, and the finite check turns away "nan",
    // "inf" and overflowing values such as "1e99".
    return end == buf + s.size() && std::isfinite(out);
}

} // namespace

InputScriptResult ParseInputScript(std::string_view text, std::string_view sourceName) {
    // Accepted as level texts accept it: editors on some systems start a file with one.
    text = WithoutByteOrderMark(text);
    InputScriptResult result;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        const std::string_view raw =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Stepping one past the end stops the loop after the last line. Text that ends in a
        // newline yields one more, empty line, which is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNumber;
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        auto fail = [&](const std::string& what) {
            result.ok = false;
            result.events.clear();
            result.error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + what;
            return result;
        };
        std::string_view words[5];
        const int count = Split(line, words);
        if (count != 4) return fail("expected 'FRAME down|move|up X Y', got '" + Quote(line) + "'");
        PointerEvent e;
        const auto [end, ec] = std::from_chars(words[0].data(), words[0].data() + words[0].size(), e.frame);
        // A sign, trailing characters or a number too large for 64 bits all fail here, before the
        // range check below.
        if (ec != std::errc() || end != words[0].data() + words[0].size()) {
            return fail("bad frame number '" + Quote(words[0]) + "'");
        }
        if (e.frame > kMaxFrameNumber)
            return fail("frame " + std::string(words[0]) + " is past the last frame a script may name (" +
                        std::to_string(kMaxFrameNumber) + ", a day at 60 frames a second)");
        if (words[1] == "down") {
            e.action = PointerAction::Down;
        } else if (words[1] == "move") {
            e.action = PointerAction::Move;
        } else if (words[1] == "up") {
            e.action = PointerAction::Up;
        } else {
            return fail("unknown action '" + Quote(words[1]) + "' (down, move or up)");
        }
        if (!ParseFloat(words[2], e.x)) return fail("bad x '" + Quote(words[2]) + "'");
        if (!ParseFloat(words[3], e.y)) return fail("bad y '" + Quote(words[3]) + "'");
        result.events.push_back(e);
    }
    // Stability keeps events of one frame in line order: lines for frames 5 (down), 3 (move), 5
    // (up) become 3 move, 5 down, 5 up. ScriptedInput relies on this order, as it reads the list
    // front to back.
    std::stable_sort(result.events.begin(), result.events.end(),
                     [](const PointerEvent& a, const PointerEvent& b) { return a.frame < b.frame; });
    result.ok = true;
    return result;
}

std::string FormatPointerEvent(const PointerEvent& event) {
    const char* action = event.action == PointerAction::Down ? "down"
                         : event.action == PointerAction::Up ? "up"
                                                             : "move";
    char buf[96];
    // Five decimals round a fraction by at most 0.000005, about 0.01 pixel on a screen 1920 pixels
    // wide.
    std::snprintf(buf, sizeof(buf), "%llu %s %.5f %.5f\n", static_cast<unsigned long long>(event.frame),
                  action, static_cast<double>(event.x), static_cast<double>(event.y));
    return buf;
}

} // namespace eng
