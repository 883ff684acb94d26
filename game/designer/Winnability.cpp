#include "game/designer/Winnability.h"

#include "engine/core/Format.h"
#include "game/level/Lanes.h"

#include <cmath>

#include <algorithm>
#include <limits>

namespace Game {
namespace {

// Counts and costs are kept below this, so sums of two never overflow.
constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max() / 4;
constexpr std::int64_t kNoMargin = std::numeric_limits<std::int64_t>::max();
// Rows x lanes x lane-change states worked through at most (a few hundred megabytes).
constexpr std::int64_t kMaxStates = std::int64_t{8} << 20;

std::int64_t Clamp(std::int64_t v) {
    return std::clamp(v, -kHuge, kHuge);
}
std::int64_t Add(std::int64_t a, std::int64_t b) {
    return Clamp(Clamp(a) + Clamp(b));
}

struct Cell {
    int food = 0;
    int missed = 0;
    int bystanders = 0;
};

struct RowOutcome {
    bool alive = true;
    std::int64_t after = 0;
    std::int64_t minMargin = kNoMargin;
    PathEventKind stoppedBy = PathEventKind::Bystander;
    std::int64_t stopCost = 0;
};

// The places the character passes a row at: each lane's centre, and for an
// even lane count the road's axis between the two middle lanes, where it
// starts (place index `laneCount`, kOnAxis in a run's lanes).
int PlaceCount(int laneCount) {
    return laneCount < 1 ? 0 : laneCount + (laneCount % 2 == 0 ? 1 : 0);
}

int PlaceOfLane(int lane, int laneCount) {
    return lane == kOnAxis ? laneCount : lane;
}

int LaneOfPlace(int place, int laneCount) {
    return place == laneCount ? kOnAxis : place;
}

// Whether a character passing a row at `place` meets `object` of that row.
// With the measured boxes, it meets what lies within its reach; without
// them, what stands in the cells its place overlaps.
bool Touches(int laneCount, int place, const PlanObject& object, const PlayerRules& rules) {
    if (place < laneCount && !rules.contact) return object.lane == place;
    if (!rules.contact) return object.lane == laneCount / 2 - 1 || object.lane == laneCount / 2;
    const double x = place == laneCount ? 0.0 : GetXPosByIndex(place, laneCount);
    const double distance = std::fabs(x - GetXPosByIndex(object.lane, laneCount)) * rules.blockSize;
    return distance < rules.contact->Reach(object.kind, place < laneCount);
}

// The contacts of every place and the step of every row, as the player meets them.
class RoadModel {
public:
    RoadModel(const LevelPlan& plan, const PlayerRules& rules)
        : m_rows(std::max(plan.rows, 0)), m_lanes(PlaceCount(plan.lanes)), m_roadLanes(plan.lanes),
          m_rules(rules),
          m_cells(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(std::max(m_lanes, 0))),
          m_rise(static_cast<std::size_t>(m_rows), 0),
          m_stopZ(static_cast<double>(plan.totalDistance) * rules.blockSize + rules.runAfterFinish) {
        const std::vector<int> heights = CharacterHeights(plan);
        for (const PlanObject& o : plan.objects) {
            if (!plan.OnRoad(o) || o.row < 0 || o.row >= m_rows) continue;
            for (int place = 0; place < m_lanes; ++place) {
                if (!Touches(plan.lanes, place, o, rules)) continue;
                Cell& cell = m_cells[Index(o.row, place)];
                if (o.kind == LevelObjectKind::Person)
                    ++cell.bystanders;
                else if (o.height == heights[static_cast<std::size_t>(o.row)])
                    ++cell.food;
                else
                    ++cell.missed;
            }
        }
        std::int64_t current = 0;
        for (const RoadSegment& s : plan.segments) {
            if (s.StartDistance < 0 || s.StartDistance >= m_rows) continue;
            const std::int64_t rise = std::int64_t{s.Height} - current;
            if (rise <= 0) continue;
            m_rise[static_cast<std::size_t>(s.StartDistance)] = rise;
            current = s.Height;
        }
    }

    [[nodiscard]] int Rows() const { return m_rows; }
    [[nodiscard]] int Lanes() const { return m_lanes; }
    [[nodiscard]] int RoadLanes() const { return m_roadLanes; }

    // Runs row `row` in `lane`, entering with `count` segments: the step
    // first (its face comes before the objects of the row), then
    // bystanders, then food. Events are appended when asked for.
    RowOutcome Apply(int row, int lane, std::int64_t count, std::vector<PathEvent>* events) const {
        RowOutcome out;
        std::int64_t x = count;
        auto pay = [&](PathEventKind kind, std::int64_t cost, std::int64_t rise) {
            PathEvent e{kind, row, LaneOfPlace(lane, m_roadLanes), x, cost, x, rise, false};
            out.minMargin = std::min(out.minMargin, e.Margin());
            if (x <= cost) {
                e.crashed = true;
                out.alive = false;
                out.stoppedBy = kind;
                out.stopCost = cost;
            } else {
                // The leg chain removes nothing for a negative cost.
                x -= std::max<std::int64_t>(cost, 0);
                e.after = x;
            }
            if (events) events->push_back(e);
            return out.alive;
        };
        const std::int64_t rise = m_rise[static_cast<std::size_t>(row)];
        if (rise > 0 && !pay(PathEventKind::Step, Clamp(m_rules.StepCost(rise)), rise)) return out;
        if (!Reached(row, x)) {
            out.after = x;
            return out;
        }
        const Cell& cell = m_cells[Index(row, lane)];
        for (int i = 0; i < cell.bystanders; ++i)
            if (!pay(PathEventKind::Bystander, Clamp(m_rules.enemySegment), 0)) return out;
        for (int i = 0; i < cell.food; ++i) {
            if (events)
                events->push_back(
                    {PathEventKind::Food, row, LaneOfPlace(lane, m_roadLanes), x, 0, x + 1, 0, false});
            x = Add(x, 1);
        }
        if (events)
            for (int i = 0; i < cell.missed; ++i)
                events->push_back(
                    {PathEventKind::MissedFood, row, LaneOfPlace(lane, m_roadLanes), x, 0, x, 0, false});
        out.after = x;
        return out;
    }

    // The fewest segments to enter `row` in `lane` with and leave it alive with at least `leave`.
    [[nodiscard]] std::int64_t Need(int row, int lane, std::int64_t leave) const {
        const Cell& cell = m_cells[Index(row, lane)];
        std::int64_t y = std::max<std::int64_t>(0, leave - cell.food);
        const std::int64_t enemy = Clamp(m_rules.enemySegment);
        for (int i = 0; i < cell.bystanders; ++i)
            y = std::max(Add(enemy, 1), Add(y, std::max<std::int64_t>(enemy, 0)));
        const std::int64_t rise = m_rise[static_cast<std::size_t>(row)];
        if (rise > 0) {
            const std::int64_t cost = Clamp(m_rules.StepCost(rise));
            y = std::max(Add(cost, 1), Add(y, std::max<std::int64_t>(cost, 0)));
        }
        return std::max<std::int64_t>(y, 0);
    }

private:
    // Whether the contact box reaches the objects of `row` before the
    // character stops at the finish: it trails the character more the more
    // segments it has, so a long-legged character never meets the last row.
    [[nodiscard]] bool Reached(int row, std::int64_t segments) const {
        if (!m_rules.contact) return true;
        const double trail =
            static_cast<double>(ContactGeometry::kTrailPerSegment) * static_cast<double>(segments);
        const double firstContact = static_cast<double>(row) * m_rules.blockSize +
                                    m_rules.contact->WindowStart() + ContactGeometry::kSwayForward;
        return firstContact < m_stopZ - trail;
    }

    [[nodiscard]] std::size_t Index(int row, int lane) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_lanes) +
               static_cast<std::size_t>(lane);
    }

    int m_rows;
    int m_lanes;
    int m_roadLanes;
    const PlayerRules& m_rules;
    std::vector<Cell> m_cells;
    std::vector<std::int64_t> m_rise;
    // Where the character stops, the level done (world z).
    double m_stopZ;
};

// A state: the lane and the rows still to wait before the next lane change.
class StateSpace {
public:
    StateSpace(int lanes, int rowsPerLaneChange)
        : m_lanes(PlaceCount(lanes)), m_roadLanes(lanes), m_change(rowsPerLaneChange),
          m_waits(std::max(rowsPerLaneChange, 1)) {}

    [[nodiscard]] int Count() const { return m_lanes * m_waits; }
    [[nodiscard]] int Of(int lane, int wait) const { return lane * m_waits + wait; }
    [[nodiscard]] int Lane(int state) const { return state / m_waits; }
    [[nodiscard]] int Wait(int state) const { return state % m_waits; }
    [[nodiscard]] int RoadLanes() const { return m_roadLanes; }

    // The states of the next row, staying in the lane first; the flag says whether the lane changes.
    template <class F> void ForEachNext(int state, F&& f) const {
        const int lane = Lane(state);
        const int wait = Wait(state);
        f(Of(lane, std::max(wait - 1, 0)), false);
        if (m_change < 1 || wait > 0) return;
        if (lane == m_roadLanes) {
            // From the axis half a lane to either middle lane; nothing steers back onto it.
            f(Of(m_roadLanes / 2 - 1, m_change - 1), true);
            f(Of(m_roadLanes / 2, m_change - 1), true);
            return;
        }
        if (lane > 0) f(Of(lane - 1, m_change - 1), true);
        if (lane + 1 < m_roadLanes) f(Of(lane + 1, m_change - 1), true);
    }

private:
    int m_lanes;
    int m_roadLanes;
    int m_change;
    int m_waits;
};

struct Node {
    std::int64_t count = -1; // -1: no run reaches this state
    std::int64_t minMargin = kNoMargin;
    int changes = 0;

    [[nodiscard]] bool Alive() const { return count >= 0; }
    // More segments first, then the wider smallest margin, then fewer lane changes.
    [[nodiscard]] bool Beats(const Node& other) const {
        if (!other.Alive()) return Alive();
        if (count != other.count) return count > other.count;
        if (minMargin != other.minMargin) return minMargin > other.minMargin;
        return changes < other.changes;
    }
};

std::vector<PathEvent> Simulate(const RoadModel& road, const std::vector<int>& lanes) {
    std::vector<PathEvent> events;
    std::int64_t count = 0;
    const int rows = std::min(static_cast<int>(lanes.size()), road.Rows());
    for (int row = 0; row < rows; ++row) {
        const RowOutcome out = road.Apply(
            row, PlaceOfLane(lanes[static_cast<std::size_t>(row)], road.RoadLanes()), count, &events);
        if (!out.alive) break;
        count = out.after;
    }
    return events;
}

void Summarise(Winnability& w) {
    w.laneChanges = 0;
    for (std::size_t i = 1; i < w.lanes.size(); ++i)
        w.laneChanges += w.lanes[i] != w.lanes[i - 1] ? 1 : 0;
    for (const PathEvent& e : w.events) {
        if (e.kind == PathEventKind::Food) ++w.foodEaten;
        if (e.kind == PathEventKind::MissedFood) ++w.foodMissed;
        if (e.kind == PathEventKind::Bystander && !e.crashed) ++w.bystandersHit;
        if (e.kind == PathEventKind::Step && !e.crashed) ++w.stepsClimbed;
        if (e.Pays() && !e.crashed && (!w.tightestMargin || e.Margin() < *w.tightestMargin)) {
            w.tightestMargin = e.Margin();
            w.tightestRow = e.row;
        }
        if (!e.crashed) w.finalSegments = e.after;
    }
}

std::vector<int> Backtrack(const std::vector<std::int32_t>& parent, int stateCount, int lastRow,
                           int lastState, const StateSpace& space, std::vector<int>* states) {
    std::vector<int> lanes(static_cast<std::size_t>(lastRow) + 1, 0);
    if (states) states->assign(lanes.size(), 0);
    int state = lastState;
    for (int row = lastRow; row >= 0; --row) {
        lanes[static_cast<std::size_t>(row)] = LaneOfPlace(space.Lane(state), space.RoadLanes());
        if (states) (*states)[static_cast<std::size_t>(row)] = state;
        if (row > 0)
            state = parent[static_cast<std::size_t>(row) * static_cast<std::size_t>(stateCount) +
                           static_cast<std::size_t>(state)];
    }
    return lanes;
}

} // namespace

std::vector<int> StartLanes(int laneCount) {
    if (laneCount < 1) return {};
    if (laneCount % 2 == 1) return {laneCount / 2};
    return {kOnAxis};
}

std::vector<PathEvent> SimulateRun(const LevelPlan& plan, const PlayerRules& rules,
                                   const std::vector<int>& lanes) {
    const RoadModel road(plan, rules);
    for (const int lane : lanes)
        if ((lane < 0 || lane >= plan.lanes) && !(lane == kOnAxis && plan.lanes % 2 == 0)) return {};
    return Simulate(road, lanes);
}

Winnability AnalyseWinnability(const LevelPlan& plan, const PlayerRules& rules) {
    Winnability w;
    if (rules.notRunning) {
        w.notAnalysed = *rules.notRunning;
        return w;
    }
    if (plan.lanes < 1 || plan.rows < 1) {
        w.notAnalysed = "the level has no road to run on";
        return w;
    }
    // Checked before any count is formed in int.
    const std::int64_t states = std::int64_t{plan.lanes} * std::max(rules.rowsPerLaneChange, 1);
    if (states > kMaxStates || states * plan.rows > kMaxStates) {
        w.notAnalysed = eng::Format("{0} rows of {1} lanes are more than this check works through", plan.rows,
                                    plan.lanes);
        return w;
    }
    const StateSpace space(plan.lanes, rules.rowsPerLaneChange);
    const int stateCount = space.Count();
    const RoadModel road(plan, rules);
    const int rows = plan.rows;
    const auto S = static_cast<std::size_t>(stateCount);

    // Forward: the best run into and out of every state, row by row.
    std::vector<std::int32_t> parent(static_cast<std::size_t>(rows) * S, -1);
    std::vector<Node> enter(S), leave(S);
    for (const int lane : StartLanes(plan.lanes))
        enter[static_cast<std::size_t>(space.Of(PlaceOfLane(lane, plan.lanes), 0))].count = 0;
    for (int row = 0; row < rows; ++row) {
        bool anyAlive = false;
        for (std::size_t s = 0; s < S; ++s) {
            leave[s] = Node{};
            if (!enter[s].Alive()) continue;
            const RowOutcome out = road.Apply(row, space.Lane(static_cast<int>(s)), enter[s].count, nullptr);
            if (!out.alive) continue;
            leave[s] = Node{out.after, std::min(enter[s].minMargin, out.minMargin), enter[s].changes};
            anyAlive = true;
        }
        if (!anyAlive) {
            // Every run crashes on this row: report how far the best ones got.
            w.deadRow = row;
            int best = -1;
            for (int lane = 0; lane < PlaceCount(plan.lanes); ++lane) {
                int laneBest = -1;
                for (int wait = 0; wait < std::max(rules.rowsPerLaneChange, 1); ++wait) {
                    const int s = space.Of(lane, wait);
                    if (enter[static_cast<std::size_t>(s)].Alive() &&
                        (laneBest < 0 ||
                         enter[static_cast<std::size_t>(s)].Beats(enter[static_cast<std::size_t>(laneBest)])))
                        laneBest = s;
                }
                if (laneBest < 0) continue;
                const Node& n = enter[static_cast<std::size_t>(laneBest)];
                const RowOutcome out = road.Apply(row, lane, n.count, nullptr);
                w.deadEnd.push_back({LaneOfPlace(lane, plan.lanes), n.count, out.stoppedBy, out.stopCost});
                if (best < 0 || n.Beats(enter[static_cast<std::size_t>(best)])) best = laneBest;
            }
            if (best >= 0) w.lanes = Backtrack(parent, stateCount, row, best, space, nullptr);
            w.events = Simulate(road, w.lanes);
            Summarise(w);
            return w;
        }
        if (row + 1 == rows) break;
        std::vector<Node> next(S);
        for (std::size_t s = 0; s < S; ++s) {
            if (!leave[s].Alive()) continue;
            space.ForEachNext(static_cast<int>(s), [&](int t, bool change) {
                Node candidate = leave[s];
                candidate.changes += change ? 1 : 0;
                if (candidate.Beats(next[static_cast<std::size_t>(t)])) {
                    next[static_cast<std::size_t>(t)] = candidate;
                    parent[static_cast<std::size_t>(row + 1) * S + static_cast<std::size_t>(t)] =
                        static_cast<std::int32_t>(s);
                }
            });
        }
        enter = std::move(next);
    }
    int best = -1;
    for (std::size_t s = 0; s < S; ++s)
        if (leave[s].Alive() && (best < 0 || leave[s].Beats(leave[static_cast<std::size_t>(best)])))
            best = static_cast<int>(s);
    w.winnable = true;
    std::vector<int> pathStates;
    w.lanes = Backtrack(parent, stateCount, rows - 1, best, space, &pathStates);
    w.events = Simulate(road, w.lanes);
    Summarise(w);

    // Backward: the fewest segments to still win from each state.
    std::vector<std::int64_t> need(static_cast<std::size_t>(rows) * S, 0);
    for (int row = rows - 1; row >= 0; --row) {
        for (std::size_t s = 0; s < S; ++s) {
            std::int64_t leaveWith = 0;
            if (row + 1 < rows) {
                leaveWith = kHuge;
                space.ForEachNext(static_cast<int>(s), [&](int t, bool) {
                    leaveWith = std::min(
                        leaveWith, need[static_cast<std::size_t>(row + 1) * S + static_cast<std::size_t>(t)]);
                });
            }
            need[static_cast<std::size_t>(row) * S + s] =
                road.Need(row, space.Lane(static_cast<int>(s)), leaveWith);
        }
    }

    // The lanes beside the best run that lose the level.
    std::int64_t count = 0;
    for (int row = 0; row < rows; ++row) {
        const int pathLane = PlaceOfLane(w.lanes[static_cast<std::size_t>(row)], plan.lanes);
        DangerRow danger{row, count, {}};
        auto consider = [&](int t) {
            const int lane = space.Lane(t);
            if (lane == pathLane) return;
            const std::int64_t needed = need[static_cast<std::size_t>(row) * S + static_cast<std::size_t>(t)];
            if (count >= needed) return;
            const bool crashes = !road.Apply(row, lane, count, nullptr).alive;
            danger.lanes.push_back({LaneOfPlace(lane, plan.lanes), crashes, needed});
        };
        if (row == 0) {
            for (const int lane : StartLanes(plan.lanes))
                consider(space.Of(PlaceOfLane(lane, plan.lanes), 0));
        } else {
            space.ForEachNext(pathStates[static_cast<std::size_t>(row) - 1],
                              [&](int t, bool) { consider(t); });
        }
        if (!danger.lanes.empty()) w.dangers.push_back(std::move(danger));
        count = road.Apply(row, pathLane, count, nullptr).after;
    }
    return w;
}

LevelVerdict JudgeLevel(const LevelPlan& plan, const PlayerRules& rules) {
    LevelVerdict verdict;
    verdict.best = AnalyseWinnability(plan, rules);
    PlayerRules still = rules;
    still.rowsPerLaneChange = 0;
    verdict.noInput = AnalyseWinnability(plan, still);
    return verdict;
}

} // namespace Game
