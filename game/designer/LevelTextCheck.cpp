/*
 * Turns a level text into a plan and a sorted list of findings about places that read differently
 * from how they look. CheckLevelText builds a Checker, whose constructor splits and decodes the
 * trimmed lines. Run then builds the plan and either reports why there is none or runs the checks
 * over vectors indexed by line. Some checks swap one line, read the whole text again and compare
 * where the objects land, under one shared budget of rereads. The stall and descent checks record
 * the objects they account for, so the height check has to run after them to leave those out.
 */
#include "game/designer/LevelTextCheck.h"

#include "engine/core/Format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

namespace Game {
namespace {

// Lines read again at most, over all the second readings of one text (each
// reads the whole text); a text past that gets only the first ones.
constexpr std::size_t kMaxRereadLines = 20000000;

// The first byte carries the length marker and the high bits, and each later byte is 0x80 plus six
// more bits. U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// A line as messages quote it, with control characters spelled out.
std::string Quoted(std::string_view line) {
    std::string out = "'";
    for (const char c : line) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "'";
}

// Upper case only: 't' and 'h' fail here and reach the unknown-cell warning in CheckLine, which
// has a hint for them.
bool IsObjectCell(char32_t c) {
    return c == U'T' || c == U'H';
}
// Call this only with characters IsObjectCell accepts, because whatever is not 'T' is named food.
const char* ObjectName(char32_t c) {
    return c == U'T' ? "bystander" : "food";
}
const char* ObjectName(LevelObjectKind kind) {
    return kind == LevelObjectKind::Person ? "bystander" : "food";
}
// This matches the road model in Winnability.cpp, where a bystander counts at any height but food
// only when it stands at the character's height.
const char* Counted(LevelObjectKind kind) {
    return kind == LevelObjectKind::Person ? "is counted as hit, to be safe" : "is counted as missed";
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
    return eng::Format("{0} {1}", n, n == 1 ? one : many);
}

// The text with line `index` replaced, joined at line feeds as it was split.
std::string WithLine(const std::vector<std::string_view>& lines, std::size_t index,
                     std::string_view replacement) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line feed goes before each line but the first, so the copy gains no trailing one and
        // differs from the original in a single line.
        if (i) out += '\n';
        out += i == index ? replacement : lines[i];
    }
    return out;
}

// Indices of the objects that the second reading places elsewhere (or not at all).
std::vector<std::size_t> MovedObjects(const LevelTextLayout& original, const LevelTextResult& other) {
    std::vector<std::size_t> moved;
    const std::vector<LevelObjectPlacement>& a = original.objects;
    // Objects are compared by index, so one that appears or vanishes shifts the later ones and
    // they usually count as moved too. If the second reading fails, all of them count as moved.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool same = other.Ok() && i < other.layout.objects.size() &&
                          other.layout.objects[i].kind == a[i].kind &&
                          other.layout.objects[i].position == a[i].position;
        if (!same) moved.push_back(i);
    }
    // When the original objects all match but the second reading has extra ones, a single index
    // past the end stands for the extras. With 3 objects against 4 the result is {3}, so callers
    // must check an index before using it on the original list.
    if (other.Ok() && other.layout.objects.size() > a.size() && moved.empty()) moved.push_back(a.size());
    return moved;
}

// True when there is at least one digit and nothing besides digits, signs, '.', ',' and blanks.
// "1.5" and "- 2" pass, while "T1" has a foreign character and "..." has no digit, so it stays an
// ordinary empty row.
bool LooksLikeNumber(const std::vector<char32_t>& chars) {
    bool digit = false;
    bool other = false;
    for (const char32_t c : chars) {
        if (c >= U'0' && c <= U'9')
            digit = true;
        else if (!(c == U'+' || c == U'-' || c == U'.' || c == U',' || c == U' ' || c == U'\t' || c == U'\r'))
            other = true;
    }
    return digit && !other;
}

// Good for one Run, since Finish moves the result out. The lines are views into the caller's text,
// which must outlive the object.
class Checker {
public:
    Checker(std::string_view text, float blockSize, int lanes) : m_blockSize(blockSize), m_lanes(lanes) {
        const std::string_view trimmed = TrimLevelText(text);
        m_lines = SplitLevelLines(trimmed);
        // The trimmed view points into the same buffer, so the pointer difference is the number of
        // bytes cut from the front. Line feeds in that part push the numbering on: two of them
        // make the first kept line number 3.
        const std::string_view before =
            text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()));
        m_firstLine = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
        // One entry is added to both vectors per line, so index i means the same line in m_lines,
        // m_chars and m_values.
        for (const std::string_view line : m_lines) {
            m_chars.push_back(DecodeCharacters(line));
            m_values.push_back(ParseIntegerLine(line));
        }
    }

    LevelTextCheck Run(std::string_view text) {
        LevelPlanResult read = PlanFromText(text, m_blockSize, m_lanes);
        // Nothing after this block may run without a plan, because Plan() dereferences the
        // optional unchecked.
        if (!read.plan) {
            ReportUnreadable(read);
            return Finish();
        }
        m_check.plan = std::move(read.plan);
        // This layout is the baseline that MovedObjects compares each rereading with, so it must
        // come from the unchanged text and the same block size and lane count.
        m_layout = ReadLevelText(text, m_blockSize, m_lanes).layout;
        m_heights = CharacterHeights(*m_check.plan);
        for (std::size_t i = 0; i < m_lines.size(); ++i)
            CheckLine(i);
        CheckCarriageReturns();
        // CheckDescents keeps stalled objects out of its tallies, so the stalls have to be found
        // first.
        CheckStalls();
        CheckDescents();
        CheckObjectHeights();
        CheckRowsAfterLastInteger();
        return Finish();
    }

private:
    int LineOf(std::size_t index) const { return m_firstLine + static_cast<int>(index); }
    // Takes a line index and a column index from 0 and stores both from 1. Columns count decoded
    // characters, not bytes.
    void Add(FindingSeverity severity, std::size_t index, std::size_t column, std::string message) {
        m_check.findings.push_back(
            {severity, LineOf(index), static_cast<int>(column) + 1, std::move(message)});
    }
    void Warn(std::size_t index, std::size_t column, std::string message) {
        Add(FindingSeverity::Warning, index, column, std::move(message));
    }
    const LevelPlan& Plan() const { return *m_check.plan; }
    LevelTextResult Reread(std::size_t index, std::string_view replacement) const {
        return ReadLevelText(WithLine(m_lines, index, replacement), m_blockSize, m_lanes);
    }
    // The budget is counted in lines because each rereading goes through the whole text: 20,000
    // lines allow 1,000 rereadings. Callers raise m_rereads themselves, and once the budget is
    // spent they skip the comparison without a finding.
    bool MayReread() const { return (m_rereads + 1) * m_lines.size() <= kMaxRereadLines; }

    void ReportUnreadable(const LevelPlanResult& read) {
        // A text without any integer gets its own message on the last line, where the closing
        // number would go. Other failures use the line the reader named, or the first kept line
        // when it named none.
        const bool anyInteger = std::any_of(m_values.begin(), m_values.end(),
                                            [](const std::optional<int>& v) { return v.has_value(); });
        if (!anyInteger) {
            m_check.findings.push_back(
                {FindingSeverity::Error, LineOf(m_lines.size() - 1), 1,
                 "the text has no integer line, so the road has no stretch and the level cannot be built; "
                 "close the road with a line holding a number (0 keeps the height)"});
            return;
        }
        m_check.findings.push_back({FindingSeverity::Error, read.errorLine > 0 ? read.errorLine : m_firstLine,
                                    1, read.error + "; the level cannot be built"});
    }

    // The order of the tests matters: real integers first, then lines that only look like numbers,
    // then one-character lines, and cell by cell only for what is left. An empty line passes
    // through to the end without a finding.
    void CheckLine(std::size_t i) {
        const std::vector<char32_t>& chars = m_chars[i];
        if (m_values[i]) {
            CheckIntegerLine(i);
            return;
        }
        if (LooksLikeNumber(chars)) {
            std::string_view digits = m_lines[i];
            // Picks the reason given. "99999999999" and "- 2" hold only digits, signs and blanks,
            // so the size or the sign is to blame; the '.' in "1.5" makes it not a whole number.
            const bool whole = std::all_of(chars.begin(), chars.end(), [](char32_t c) {
                return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == U' ' || c == U'\t' ||
                       c == U'\r';
            });
            Warn(i, 0,
                 eng::Format(
                     "{0} {1}, so it is read as an object line: an empty row that closes no stretch of road "
                     "(an integer line holds one whole number, such as 1 or -2)",
                     Quoted(digits),
                     whole ? "is not a 32-bit whole number (too large, or a sign apart from its digits)"
                           : "is not a whole number"));
            return;
        }
        // The object pass skips such a line whatever it holds, so only a lost 'T' or 'H' is worth
        // a warning and other characters pass in silence.
        if (chars.size() == 1) {
            if (IsObjectCell(chars[0])) {
                // Pads with at least one dot, so that even on a one-lane road the suggested row is
                // two characters long and not skipped itself. Five lanes give "T....".
                std::string example =
                    Utf8(chars[0]) + std::string(static_cast<std::size_t>(std::max(m_lanes - 1, 1)), '.');
                Warn(i, 0,
                     eng::Format(
                         "a line of one character is skipped by the object pass, so this '{0}' places no "
                         "{1}; write the whole row, such as '{2}'",
                         Utf8(chars[0]), ObjectName(chars[0]), example));
            }
            return;
        }
        // Here the carriage return is what lifts the line over the one-character limit. The
        // warning is given only if reading the line without it really changes the objects, and the
        // cell scan below still runs afterwards.
        if (chars.size() == 2 && chars[1] == U'\r' && IsObjectCell(chars[0]) && MayReread()) {
            ++m_rereads;
            if (!MovedObjects(m_layout, Reread(i, m_lines[i].substr(0, m_lines[i].size() - 1))).empty())
                Warn(
                    i, 1,
                    eng::Format(
                        "this line ends in a carriage return, which makes it two characters long, so its "
                        "'{0}' is placed; without the carriage return a line of one character places nothing",
                        Utf8(chars[0])));
        }
        std::size_t unknownColumn = 0;
        std::size_t unknownCount = 0;
        for (std::size_t k = 0; k < chars.size(); ++k) {
            const char32_t c = chars[k];
            // Only a carriage return at the very end is passed over; one in the middle of a line
            // counts as an unknown cell.
            if (c == U'\r' && k + 1 == chars.size()) continue; // reported once for the whole text
            if (c == U'.') continue;
            if (IsObjectCell(c)) {
                // k counts from 0, so with 3 lanes the first cell off the road is k = 3, shown as
                // column 4. Each such object gets its own warning.
                if (k >= static_cast<std::size_t>(m_lanes))
                    Warn(i, k,
                         eng::Format(
                             "'{0}' in column {1} is beyond the last lane (the road has {2}): the {3} is "
                             "placed beside the road, out of the character's reach",
                             Utf8(c), k + 1, Plural(m_lanes, "lane", "lanes"), ObjectName(c)));
                continue;
            }
            // Unknown cells share one warning per line, placed at the first of them. For "Tx y"
            // that is column 2, with "2 more on this line" for the space and the 'y'.
            if (unknownCount++ == 0) unknownColumn = k;
        }
        if (unknownCount > 0) {
            const char32_t c = chars[unknownColumn];
            std::string message =
                c == U't' || c == U'h'
                    ? eng::Format("lower-case '{0}' leaves the cell empty; {1} is '{2}'", Utf8(c),
                                  c == U't' ? "a bystander" : "food", c == U't' ? "T" : "H")
                    : eng::Format(
                          "{0} is not a cell of the level text and leaves the cell empty (the cells are '.', "
                          "'T' for a bystander and 'H' for food)",
                          CharacterName(c));
            if (unknownCount > 1) message += eng::Format("; {0} more on this line", unknownCount - 1);
            Warn(i, unknownColumn, message);
        }
    }

    void CheckIntegerLine(std::size_t i) {
        const int value = *m_values[i];
        const std::string_view line = m_lines[i];
        // Only 0 to 9 can be written in one character. A value such as 12 or -1 takes two or more
        // however it is written, so its length says nothing unusual, and a line already one
        // character long has nothing to compare.
        if (m_chars[i].size() < 2 || value < 0 || value > 9 || !MayReread()) return;
        ++m_rereads;
        const std::string plain = std::to_string(value);
        const std::vector<std::size_t> moved = MovedObjects(m_layout, Reread(i, plain));
        if (moved.empty()) return;
        // The first match names the cause, so a carriage return wins over a sign or a zero on the
        // same line. Value 0 is left out of the leading-zero test because its own digit would
        // match.
        std::string cause = "the white space around it";
        if (line.find('\r') != std::string_view::npos)
            cause = "its carriage return";
        else if (line.find('+') != std::string_view::npos)
            cause = "its '+' sign";
        else if (line.find('-') != std::string_view::npos)
            cause = "its '-' sign";
        else if (line.find('0') != std::string_view::npos && value != 0)
            cause = "its leading zero";
        Warn(i, 0,
             eng::Format(
                 "{0} is read as {1}, but {2} makes the line {3} characters long, so unlike a plain '{1}' it "
                 "takes part in the object pass: {4} from {5} on stand at another height than with '{1}'",
                 Quoted(line), value, cause, m_chars[i].size(),
                 Plural(static_cast<std::int64_t>(moved.size()), "object", "objects"),
                 FirstMovedRowName(moved)));
    }

    std::string FirstMovedRowName(const std::vector<std::size_t>& moved) const {
        // The front index can be the one-past-the-end mark from MovedObjects, which has no object
        // and so no row to name.
        if (moved.empty() || moved.front() >= Plan().objects.size()) return "the end";
        return Plan().RowName(Plan().objects[moved.front()].row);
    }

    void CheckCarriageReturns() {
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            // One note covers the whole text, so the search stops at the first hit. The column is
            // that of the carriage return itself: "T..\r" gives column 4.
            if (!m_lines[i].empty() && m_lines[i].back() == '\r') {
                Add(FindingSeverity::Note, i, m_chars[i].size() - 1,
                    "the text has Windows line endings: the game splits lines at line feeds only, so each "
                    "carriage "
                    "return stays in its line as one more character");
                return;
            }
        }
    }

    // A one-character line right after an integer line keeps the object pass
    // on the stretch that line closed; every later object then stands at
    // that stretch's height.
    void CheckStalls() {
        // Starts at 1 because a stall needs an integer line before it. The rereading then decides
        // whether the short line matters: if no object moves, the search goes on to the next
        // candidate.
        for (std::size_t j = 1; j < m_lines.size(); ++j) {
            if (m_chars[j].size() != 1 || !m_values[j - 1] || !MayReread()) continue;
            ++m_rereads;
            // The same line made two characters long, placing the same (nothing).
            const std::string longer = m_values[j] ? std::string(m_lines[j]) + " " : std::string("..");
            const std::vector<std::size_t> moved = MovedObjects(m_layout, Reread(j, longer));
            if (moved.empty()) continue;
            for (const std::size_t index : moved)
                m_stalled.insert(index);
            // The clamp covers the one-past-the-end mark, for which the last object stands in.
            const PlanObject& first = Plan().objects[std::min(moved.front(), Plan().objects.size() - 1)];
            Warn(j, 0,
                 eng::Format(
                     "this line has one character, so the object pass skips it; coming right after the "
                     "integer line on line {0}{1}, it keeps the objects of every later row on the stretch "
                     "that line closes: {2} from {3} on stand at height {4}, not on their own road",
                     LineOf(j - 1), m_values[j] ? " (two one-digit integer lines in a row)" : "",
                     Plural(static_cast<std::int64_t>(moved.size()), "object", "objects"),
                     Plan().RowName(first.row), first.height));
            return; // later ones cannot move the objects any further
        }
    }

    // Finds stretches lower than the character and joins neighbours into one finding. If the
    // character runs at 2 and the stretches are 2, 1, 0, 2, a single warning covers the two in the
    // middle and names height 1, the first drop.
    void CheckDescents() {
        const LevelPlan& plan = Plan();
        std::size_t s = 1;
        while (s < plan.segments.size()) {
            const RoadSegment& segment = plan.segments[s];
            // The row test must come first: a stretch that starts at or past the last row has no
            // entry in m_heights.
            if (segment.StartDistance >= plan.rows ||
                segment.Height >= m_heights[static_cast<std::size_t>(segment.StartDistance)]) {
                ++s;
                continue;
            }
            // A run of stretches below the character.
            const int character = m_heights[static_cast<std::size_t>(segment.StartDistance)];
            std::size_t end = s;
            // The character's height holds for the whole run, since no stretch in it comes up to
            // that height; the first one that does ends the run.
            while (end + 1 < plan.segments.size() && plan.segments[end + 1].Height < character)
                ++end;
            const int firstRow = segment.StartDistance;
            // EndDistance is exclusive and may lie past the text, hence the cap before the
            // subtraction: an end of 12 with 10 rows gives last row 9.
            const int lastRow = std::min(plan.segments[end].EndDistance, plan.rows) - 1;
            int food = 0;
            int bystanders = 0;
            for (std::size_t o = 0; o < plan.objects.size(); ++o) {
                const PlanObject& object = plan.objects[o];
                // An object at the character's own height is met as usual and is not part of the
                // loss, even inside the run. That can happen on the first row, where objects still
                // stand at the height of the stretch before.
                if (!plan.OnRoad(object) || object.row < firstRow || object.row > lastRow ||
                    object.height == m_heights[static_cast<std::size_t>(object.row)] || m_stalled.count(o))
                    continue;
                // Recorded so that CheckObjectHeights does not warn about this object a second
                // time.
                m_explained.insert(o);
                (object.kind == LevelObjectKind::Person ? bystanders : food) += 1;
            }
            std::string message =
                eng::Format("the road drops to height {0} after this line, but the character never steps "
                            "down: on {1} it runs "
                            "on at height {2}, above the road",
                            segment.Height, plan.RowRangeName(firstRow, lastRow), character);
            if (food + bystanders > 0)
                message +=
                    eng::Format("; the {0} and {1} standing below it are counted as missed and hit",
                                Plural(food, "food", "food"), Plural(bystanders, "bystander", "bystanders"));
            // Rows and trimmed lines share their index, so the row before the stretch is the
            // integer line after which the road drops.
            const std::size_t lineIndex = static_cast<std::size_t>(segment.StartDistance - 1);
            Warn(lineIndex, 0, message);
            s = end + 1;
        }
    }

    // Reports the height mismatches the stall and descent checks did not claim, one warning per
    // object, with its lane serving as the column index.
    void CheckObjectHeights() {
        const LevelPlan& plan = Plan();
        for (std::size_t o = 0; o < plan.objects.size(); ++o) {
            const PlanObject& object = plan.objects[o];
            if (!plan.OnRoad(object) || m_stalled.count(o) || m_explained.count(o)) continue;
            const int character = m_heights[static_cast<std::size_t>(object.row)];
            if (object.height == character) continue;
            const std::size_t segment = plan.SegmentIndexAt(object.row);
            // Tells the common case apart: the object is on the first row of its stretch but has
            // the height of the one before. With stretches at 0 and then 1, a 'T' on that row
            // stands at 0 while the character is already at 1. The test for segment > 0 guards the
            // index below it.
            const bool firstRow = segment > 0 && plan.segments[segment].StartDistance == object.row &&
                                  plan.segments[segment - 1].Height == object.height;
            const std::size_t index = static_cast<std::size_t>(object.row);
            if (firstRow)
                Warn(index, static_cast<std::size_t>(object.lane),
                     eng::Format(
                         "this {0} stands at height {1}, the height of the stretch before: objects on the "
                         "first row after an integer line are placed before the road rises, inside the step; "
                         "the character runs at height {2} here, so it {3}",
                         ObjectName(object.kind), object.height, character, Counted(object.kind)));
            else
                Warn(
                    index, static_cast<std::size_t>(object.lane),
                    eng::Format(
                        "this {0} stands at height {1}, but the character runs at height {2} here, so it {3}",
                        ObjectName(object.kind), object.height, character, Counted(object.kind)));
        }
    }

    void CheckRowsAfterLastInteger() {
        const LevelPlan& plan = Plan();
        // The finish row is the first one past the last stretch, so a value equal to the row count
        // means that nothing is left over. With finish 10 and 11 rows only row 10 remains, and the
        // message uses the singular.
        const int finish = plan.FinishRow();
        if (finish >= plan.rows) return;
        const bool single = finish + 1 == plan.rows;
        Warn(static_cast<std::size_t>(finish), 0,
             eng::Format("{0} after the last integer line {3} to no stretch of road and {4} past the finish "
                         "line, over "
                         "the run-out at height {1}; the level ends only after {2}, so the player still runs "
                         "through {5}",
                         plan.RowRangeName(finish, plan.rows - 1), plan.segments.back().Height,
                         plan.RowName(plan.rows - 1), single ? "belongs" : "belong", single ? "lies" : "lie",
                         single ? "it" : "them"));
    }

    LevelTextCheck Finish() {
        // The checks add findings in their own order, so they are sorted by place here. The stable
        // sort keeps findings at the same place in the order the checks made them.
        std::stable_sort(m_check.findings.begin(), m_check.findings.end(),
                         [](const Finding& a, const Finding& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
        return std::move(m_check);
    }

    float m_blockSize;
    int m_lanes;
    int m_firstLine = 1;
    std::vector<std::string_view> m_lines;
    std::vector<std::vector<char32_t>> m_chars;
    std::vector<std::optional<int>> m_values;
    LevelTextLayout m_layout;
    // The character's height by row, not by stretch.
    std::vector<int> m_heights;
    // Indices into the plan's objects, which are taken to be in the same order as those of
    // m_layout. The one-past-the-end mark can be among them.
    std::set<std::size_t> m_stalled;
    std::set<std::size_t> m_explained;
    std::size_t m_rereads = 0;
    LevelTextCheck m_check;
};

} // namespace

int LevelTextCheck::CountOf(FindingSeverity severity) const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [&](const Finding& f) { return f.severity == severity; }));
}

std::string CharacterName(char32_t c) {
    switch (c) {
    case U' ':
        return "a space";
    case U'\t':
        return "a tab";
    case U'\r':
        return "a carriage return";
    case U'\v':
        return "a vertical tab";
    case U'\f':
        return "a form feed";
    case 0xFFFD:
        return "a byte that is not UTF-8";
    default:
        break;
    }
    // Printable ASCII is shown as it is; the space never gets here because the switch has named
    // it.
    if (c >= 0x21 && c < 0x7F) return "'" + Utf8(c) + "'";
    // Room for "U+", up to eight hex digits and the terminator. Short codes are padded to four
    // digits, so 0xE9 becomes U+00E9.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // A control character is named by its code alone, so that the raw character does not end up in
    // the report.
    if (c < 0x20 || c == 0x7F) return std::string("the control character ") + code;
    return std::string(code) + " '" + Utf8(c) + "'";
}

// Both calls must get the same text, since the constructor's line indices are used as row numbers
// in the plan that Run builds.
LevelTextCheck CheckLevelText(std::string_view text, float blockSize, int lanes) {
    return Checker(text, blockSize, lanes).Run(text);
}

} // namespace Game
