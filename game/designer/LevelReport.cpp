/*
 * Writes the findings, the road's outline and the outcome of the winnability analysis as plain
 * text to a stream. Each printer works on its own from results already computed and changes none
 * of them, so they can be called in any order. What they add is wording, counts and grouping, with
 * lane names and row names made the same way throughout. The heights told in the road summary
 * follow the character, which climbs with the road but does not come down with it.
 */
#include "game/designer/LevelReport.h"

#include "engine/core/Format.h"

#include <algorithm>
#include <ostream>

namespace Game {
namespace {

// Needed counts this large mean that no count a run can gather is enough.
constexpr std::int64_t kHopeless = std::int64_t{1} << 60;

// The switch has no default, so a compiler can point out an enumerator that is not handled. A
// value outside the enum reads as a warning.
const char* SeverityName(FindingSeverity severity) {
    switch (severity) {
    case FindingSeverity::Note:
        return "note";
    case FindingSeverity::Warning:
        return "warning";
    case FindingSeverity::Error:
        return "error";
    }
    return "warning";
}

std::string EventName(const PathEvent& e) {
    switch (e.kind) {
    case PathEventKind::Food:
        return "food";
    case PathEventKind::MissedFood:
        return "food out of reach";
    case PathEventKind::Bystander:
        return "bystander";
    case PathEventKind::Step:
        return eng::Format("step up {0}", e.rise);
    }
    return "";
}

// Rows grouped into runs of the same lane: "lines 1-5 lane 2, lines 6-9 lane 3, ...".
void PrintLanes(const LevelPlan& plan, const std::vector<int>& lanes, std::ostream& out) {
    std::string line = " ";
    std::size_t start = 0;
    // Goes one past the last index so that the final run is closed as well: lanes {1, 1, 2} give
    // rows 0-1 at i = 2 and row 2 at i = 3. An empty list prints nothing.
    for (std::size_t i = 1; i <= lanes.size(); ++i) {
        if (i < lanes.size() && lanes[i] == lanes[start]) continue;
        const std::string piece =
            eng::Format(" {0} {1};", plan.RowRangeName(static_cast<int>(start), static_cast<int>(i - 1)),
                        LaneName(lanes[start]));
        // Wraps before adding a piece, so a range and its lane are never split over two lines.
        if (line.size() + piece.size() > 100) {
            out << line << '\n';
            line = " ";
        }
        line += piece;
        start = i;
    }
    if (line.size() > 1) {
        // The last character is the semicolon of the final piece; the newline takes its place.
        // Lines wrapped earlier keep theirs.
        line.back() = '\n';
        out << line;
    }
}

std::string Segments(std::int64_t n) {
    return eng::Format(n == 1 ? "{0} segment" : "{0} segments", n);
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? separator : "") + parts[i];
    return out;
}

} // namespace

// Lanes count from 0 in the data and from 1 in text.
std::string LaneName(int lane) {
    if (lane == kOnAxis) return "the axis";
    return eng::Format("lane {0}", std::int64_t{lane} + 1);
}

// Uses the file:line:column form of compiler messages, which many editors turn into jumps to the
// spot.
void PrintFindings(const LevelTextCheck& check, const std::string& fileName, std::ostream& out) {
    for (const Finding& f : check.findings)
        out << fileName << ':' << f.line << ':' << f.column << ": " << SeverityName(f.severity) << ": "
            << f.message << '\n';
}

void PrintRoadSummary(const LevelPlan& plan, const PlayerRules& rules, std::ostream& out) {
    out << "road: " << plan.rows << (plan.FromText() ? " lines" : " rows") << ", " << plan.lanes
        << " lanes; the finish "
        << "line stands after " << plan.RowName(plan.FinishRow() - 1) << ", the level ends after "
        << plan.RowName(plan.totalDistance - 1) << '\n';
    out << "stretches: " << plan.segments.size() << '\n';
    const std::vector<int> heights = CharacterHeights(plan);
    int character = 0;
    // `character` is the greatest height so far, starting at 0, and each stretch is compared with
    // it before it is raised. Stretches of height 0, 2, 1 and 3 read as no remark, step up 2,
    // below the character, and step up 1. The first stretch never counts as a step.
    for (const RoadSegment& s : plan.segments) {
        out << "  " << plan.RowRangeName(s.StartDistance, s.EndDistance - 1) << "  height " << s.Height;
        const std::int64_t rise = std::int64_t{s.Height} - character;
        if (s.StartDistance > 0 && rise > 0)
            out << "  step up " << rise << ", costs " << rules.StepCost(rise) << " segments";
        else if (s.StartDistance > 0 && s.Height < character)
            out << "  below the character, which stays at height " << character;
        else if (s.StartDistance > 0)
            out << "  no cost (the character is at height " << character << ")";
        out << '\n';
        character = std::max(character, s.Height);
    }
    int food = 0, foodBeside = 0, foodOff = 0, people = 0, peopleBeside = 0;
    for (const PlanObject& o : plan.objects) {
        const bool on = plan.OnRoad(o);
        if (o.kind == LevelObjectKind::Food) {
            (on ? food : foodBeside) += 1;
            // Food past the last row has no entry to compare with, so the row is tested before
            // `heights` is indexed. This food is also part of the `food` count.
            if (on && o.row < plan.rows && o.height != heights[static_cast<std::size_t>(o.row)]) ++foodOff;
        } else {
            (on ? people : peopleBeside) += 1;
        }
    }
    out << "food: " << food << " on the road";
    if (foodOff) out << " (" << foodOff << " at another height than the character runs at)";
    if (foodBeside) out << ", " << foodBeside << " beside it";
    out << '\n' << "bystanders: " << people << " on the road";
    if (peopleBeside) out << ", " << peopleBeside << " beside it";
    out << '\n';
    out << "costs: food +1 segment, a bystander " << rules.enemySegment << ", a step "
        << rules.boneSegmentPerBlock
        << " per block of rise; the character starts with 0 and crashes when it has no more than the cost\n";
    out << "steering: " << rules.SteeringSummary() << '\n';
    out << "contact: "
        << (rules.contact ? rules.contact->Summary()
                          : std::string("not measured; a place meets the objects of the cells it overlaps"))
        << '\n';
}

void PrintWinnability(const LevelPlan& plan, const Winnability& w, std::ostream& out) {
    if (w.notAnalysed) {
        out << "winnable: no; " << *w.notAnalysed << '\n';
        return;
    }
    if (w.winnable) {
        out << "winnable: yes; the best run ends with " << w.finalSegments << " segments\n";
    } else {
        out << "winnable: no; every run crashes by " << plan.RowName(w.deadRow) << '\n';
        // When a step stops every lane, one sentence is enough, as the step spans the road and
        // costs the same in each lane. The test for an empty list is needed because all_of is true
        // for one, and front() is read below.
        const bool stepStopsAll =
            !w.deadEnd.empty() && std::all_of(w.deadEnd.begin(), w.deadEnd.end(), [](const DeadEndLane& d) {
                return d.stoppedBy == PathEventKind::Step;
            });
        if (stepStopsAll) {
            std::int64_t most = 0;
            for (const DeadEndLane& d : w.deadEnd)
                most = std::max(most, d.bestSegments);
            out << "  the step there costs " << w.deadEnd.front().cost
                << " segments, and the most any run has there is " << Segments(most) << '\n';
        } else {
            for (const DeadEndLane& d : w.deadEnd) {
                out << "  " << LaneName(d.lane) << ": at most " << Segments(d.bestSegments) << " there, ";
                if (d.stoppedBy == PathEventKind::Step)
                    out << "and the step costs " << d.cost << '\n';
                else
                    out << "and its bystander crashes a character with " << d.cost << " or fewer\n";
            }
        }
    }
    out << "  food eaten " << w.foodEaten;
    if (w.foodMissed) out << " (" << w.foodMissed << " out of reach)";
    out << ", bystanders hit " << w.bystandersHit << ", steps climbed " << w.stepsClimbed << ", lane changes "
        << w.laneChanges << '\n';
    if (w.tightestMargin)
        out << "  tightest margin: " << *w.tightestMargin << " spare segments, at "
            << plan.RowName(w.tightestRow) << '\n';
    // Without a run there are no lanes, contacts or dangers to list.
    if (w.lanes.empty()) return;
    out << (w.winnable ? "best run, lane by row:\n" : "furthest run, lane by row:\n");
    PrintLanes(plan, w.lanes, out);

    const bool anyPaid =
        std::any_of(w.events.begin(), w.events.end(), [](const PathEvent& e) { return e.Pays(); });
    if (anyPaid) {
        out << "paying contacts on it (margin: segments that could be missing and it would still pass):\n";
        for (const PathEvent& e : w.events) {
            if (!e.Pays()) continue;
            out << "  " << plan.RowName(e.row) << "  "
                << (e.kind == PathEventKind::Step ? "all lanes" : LaneName(e.lane)) << "  " << EventName(e)
                << ": has " << e.before << ", pays " << e.cost;
            if (e.crashed)
                out << ", crashes\n";
            else
                out << ", keeps " << e.after << ", margin " << e.Margin() << '\n';
        }
    }
    // Said only of a level that can be won; for a lost one, an empty list would not mean that
    // every lane is fine.
    if (w.winnable && w.dangers.empty())
        out << "no row where leaving the best run for another lane loses the level\n";
    if (!w.dangers.empty()) {
        out << "rows where leaving the best run loses the level:\n";
        for (const DangerRow& d : w.dangers) {
            std::vector<std::string> crash, doomed;
            for (const LaneDanger& l : d.lanes) {
                // Lanes that crash in this row are kept apart from those that only lose later. For
                // the latter, a needed count of kHopeless or more is put into words, since the
                // number itself would tell the reader nothing.
                if (l.crashesHere)
                    crash.push_back(LaneName(l.lane));
                else
                    doomed.push_back(l.needed >= kHopeless
                                         ? LaneName(l.lane) + " (whatever it has)"
                                         : eng::Format("{0} (needs {1})", LaneName(l.lane), l.needed));
            }
            out << "  " << plan.RowName(d.row) << ", entered with " << d.segments
                << (d.segments == 1 ? " segment: " : " segments: ");
            // One lane "crashes", several "crash"; the other list needs no such care because
            // "cannot win" fits both.
            if (!crash.empty())
                out << Joined(crash, ", ") << " crash" << (crash.size() == 1 ? "es" : "") << " there";
            if (!crash.empty() && !doomed.empty()) out << "; ";
            if (!doomed.empty()) out << Joined(doomed, ", ") << " cannot win from there";
            out << '\n';
        }
    }
}

// Prints nothing when the run without input was not analysed, so silence does not mean that the
// level fails.
void PrintNoInput(const LevelPlan& plan, const Winnability& noInput, std::ostream& out) {
    if (noInput.notAnalysed) return;
    if (noInput.winnable)
        out << "with no input: won with " << noInput.finalSegments << " segments at the end (plays itself)\n";
    else
        out << "with no input: crashes at " << plan.RowName(noInput.deadRow) << " (does not play itself)\n";
}

} // namespace Game
