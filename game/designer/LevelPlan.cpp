/*
 * Turns a level, given either as text or as a scene the game has built, into a LevelPlan:
 * contiguous road stretches plus objects as row, lane and height. Both entry points gather the
 * stretches first, because each object's height is matched against them, and then pass each food
 * or person placement through CellOf. A single placement that fits no cell fails the whole plan,
 * so a returned plan has no object silently left out. The row lookups rely on the stretches being
 * sorted by start and joined end to end.
 */
#include "game/designer/LevelPlan.h"

#include "engine/core/Format.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/level/Lanes.h"
#include "game/level/Level.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Game {
namespace {

// The cell a placed object stands in. Objects are placed at
// (GetXPosByIndex(lane), height (+0.1 for food), row) x blockSize in 32-bit
// floats; the cell is found by recomputing candidates the same way and
// keeping the one that gives exactly the placed position.
std::optional<PlanObject> CellOf(LevelObjectKind kind, const eng::Vec3& position, float blockSize, int lanes,
                                 const std::vector<RoadSegment>& segments) {
    PlanObject object;
    object.kind = kind;

    // The division only gives a first guess, since the float product stored in the position may be
    // slightly rounded. The neighbouring rows are tried too, and the exact comparison decides.
    const std::optional<int> row = eng::CheckedRoundToInt(static_cast<double>(position.z) / blockSize);
    if (!row) return std::nullopt;
    bool rowFound = false;
    for (const int candidate : {*row, *row - 1, *row + 1}) {
        if (candidate >= 0 && static_cast<float>(candidate) * blockSize == position.z) {
            object.row = candidate;
            rowFound = true;
            break;
        }
    }

    // Undoes the centring of the road around x = 0; lanes / 2 is an integer division. With 4
    // lanes, x at -1.5 blocks gives -1.5 + 2 - 0.5 = 0; with 3 lanes, x at -1 block gives -1 + 1 -
    // 0 = 0.
    const double centre =
        static_cast<double>(position.x) / blockSize + lanes / 2 - (lanes % 2 == 0 ? 0.5 : 0.0);
    const std::optional<int> lane = eng::CheckedRoundToInt(centre);
    if (!lane) return std::nullopt;
    bool laneFound = false;
    for (const int candidate : {*lane, *lane - 1, *lane + 1}) {
        // Only negative lanes are ruled out here. A lane at or past the lane count is kept, and
        // LevelPlan::OnRoad tells it apart later.
        if (candidate >= 0 && GetXPosByIndex(candidate, lanes) * blockSize == position.x) {
            object.lane = candidate;
            laneFound = true;
            break;
        }
    }

    // The height may come from any stretch, not necessarily the one under the object's row. Food
    // must have the same 0.1f added before scaling, or the exact comparison would miss.
    bool heightFound = false;
    for (const RoadSegment& s : segments) {
        float h = static_cast<float>(s.Height);
        if (kind == LevelObjectKind::Food) h += 0.1f;
        if (h * blockSize == position.y) {
            object.height = s.Height;
            heightFound = true;
            break;
        }
    }
    if (!rowFound || !laneFound || !heightFound) return std::nullopt;
    return object;
}

// The stretches of a road built from a text or saved with a level (only a
// generated level keeps its Segments): each stretch has a step piece at its
// start, scaled to its height + 1, and a road piece there as long as it is.
std::vector<RoadSegment> SegmentsOfRoad(const Level& level) {
    std::vector<RoadSegment> segments;
    const eng::SceneObject* root = level.roadRoot.Get();
    if (!root) return segments;
    const auto children = root->GetTransform().Children();
    for (const eng::Transform* step : children) {
        if (step->Object().SourceTemplate() != level.blockTemplate.Path()) continue;
        const std::optional<int> start = eng::CheckedRoundToInt(step->LocalPosition().z);
        const std::optional<int> height = eng::CheckedRoundToInt(step->LocalScale().y - 1.0f);
        if (!start || !height) return {};
        // The road piece belonging to a step is found by an identical z, compared without
        // tolerance. A step with no such piece makes the whole result empty rather than leaving a
        // hole in the road.
        std::optional<int> length;
        for (const eng::Transform* road : children)
            if (road->Object().SourceTemplate() == level.roadTemplate.Path() &&
                road->LocalPosition().z == step->LocalPosition().z)
                length = eng::CheckedRoundToInt(road->LocalScale().z);
        // The second test keeps start + length below from overflowing int.
        if (!length || *length < 1 || *start > std::numeric_limits<int>::max() - *length) return {};
        segments.push_back({*start, *start + *length, *height});
    }
    // Children come in scene order, so they are sorted before the contiguity check.
    std::sort(segments.begin(), segments.end(),
              [](const RoadSegment& a, const RoadSegment& b) { return a.StartDistance < b.StartDistance; });
    // The first stretch must start at 0 and each later one where the previous ended: 0-5 then 5-8
    // passes, 0-5 then 6-8 gives an empty result, which PlanFromLevel reports as a failure.
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].StartDistance != (i == 0 ? 0 : segments[i - 1].EndDistance)) return {};
    return segments;
}

LevelPlanResult Failure(std::string message, int line = 0) {
    LevelPlanResult result;
    result.error = std::move(message);
    result.errorLine = line;
    return result;
}

} // namespace

int LevelPlan::RoadHeightAt(int row) const {
    // SegmentIndexAt returns 0 for an empty road too, so indexing without this check would read
    // past the end.
    if (segments.empty()) return 0;
    return segments[SegmentIndexAt(row)].Height;
}

std::size_t LevelPlan::SegmentIndexAt(int row) const {
    // Segments are contiguous and sorted; the first one ending after `row` holds it.
    const auto it = std::upper_bound(segments.begin(), segments.end(), row,
                                     [](int r, const RoadSegment& s) { return r < s.EndDistance; });
    // With stretches ending at 5 and 8, row 4 gives index 0, row 5 gives 1, and row 8 or beyond
    // stays at 1.
    if (it == segments.end()) return segments.empty() ? 0 : segments.size() - 1;
    return static_cast<std::size_t>(it - segments.begin());
}

std::string LevelPlan::RowName(int row) const {
    // The sum is widened to 64 bits so that a large row plus firstLine cannot overflow.
    return FromText() ? eng::Format("line {0}", std::int64_t{row} + firstLine) : eng::Format("row {0}", row);
}

std::string LevelPlan::RowRangeName(int first, int last) const {
    if (first == last) return RowName(first);
    const std::int64_t offset = FromText() ? firstLine : 0;
    return eng::Format("{0} {1}-{2}", FromText() ? "lines" : "rows", first + offset, last + offset);
}

std::vector<int> CharacterHeights(const LevelPlan& plan) {
    // A negative row count is clamped first, as converting it to size_t would ask for an enormous
    // vector.
    std::vector<int> heights(static_cast<std::size_t>(std::max(plan.rows, 0)), 0);
    int current = 0;
    std::size_t next = 0;
    for (int row = 0; row < plan.rows; ++row) {
        // `next` only moves forward, so the stretches are walked once for all rows. Stretches of
        // height 0, 2 and 1 starting at rows 0, 3 and 6 give 0 for rows 0-2 and 2 from row 3 on.
        while (next < plan.segments.size() && plan.segments[next].StartDistance <= row) {
            current = std::max(current, plan.segments[next].Height);
            ++next;
        }
        heights[static_cast<std::size_t>(row)] = current;
    }
    return heights;
}

LevelPlanResult PlanFromText(std::string_view text, float blockSize, int lanes) {
    if (lanes < 1) return Failure(eng::Format("a road of {0} lanes has no lane to run in", lanes));
    const LevelTextResult read = ReadLevelText(text, blockSize, lanes);
    if (!read.Ok()) return Failure(read.error, read.errorLine);

    const std::string_view trimmed = TrimLevelText(text);
    // The pointer subtraction needs `trimmed` to be a view into `text` itself, not into a copy.
    const std::string_view before = text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()));
    LevelPlan plan;
    plan.lanes = lanes;
    plan.rows = static_cast<int>(SplitLevelLines(trimmed).size());
    plan.totalDistance = read.layout.totalDistance;
    plan.segments = read.layout.segments;
    plan.firstLine = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    for (const LevelObjectPlacement& placed : read.layout.objects) {
        const std::optional<PlanObject> cell =
            CellOf(placed.kind, placed.position, blockSize, lanes, plan.segments);
        if (!cell)
            return Failure(eng::Format("an object at ({0}, {1}, {2}) matches no cell of the road",
                                       placed.position.x, placed.position.y, placed.position.z));
        plan.objects.push_back(*cell);
    }
    LevelPlanResult result;
    result.plan = std::move(plan);
    return result;
}

LevelPlanResult PlanFromLevel(const Level& level) {
    if (!level.gameParameter) return Failure("the level has no gameParameter");
    const GameParameter& p = *level.gameParameter;
    if (p.HorizontalBlockCount < 1)
        return Failure(eng::Format("a road of {0} lanes has no lane to run in", p.HorizontalBlockCount));
    std::vector<RoadSegment> segments = level.Segments;
    // The scene's road pieces are measured only when the level holds no Segments of its own.
    if (segments.empty()) segments = SegmentsOfRoad(level);
    if (segments.empty()) return Failure("the level has no road segments");
    LevelPlan plan;
    plan.lanes = p.HorizontalBlockCount;
    plan.totalDistance = level.totalDistance;
    plan.rows = level.totalDistance;
    plan.segments = std::move(segments);
    if (const eng::SceneObject* root = level.objectRoot.Get()) {
        for (const eng::Transform* child : root->GetTransform().Children()) {
            const std::string& source = child->Object().SourceTemplate();
            LevelObjectKind kind = LevelObjectKind::Food;
            // Children made from neither the person nor the food template are skipped and do not
            // fail the plan.
            if (source == level.personTemplate.Path())
                kind = LevelObjectKind::Person;
            else if (source != level.foodTemplate.Path())
                continue;
            const eng::Vec3 position = child->LocalPosition();
            const std::optional<PlanObject> cell =
                CellOf(kind, position, p.BlockSize, plan.lanes, plan.segments);
            if (!cell)
                return Failure(eng::Format("an object at ({0}, {1}, {2}) matches no cell of the road",
                                           position.x, position.y, position.z));
            plan.objects.push_back(*cell);
        }
    }
    LevelPlanResult result;
    result.plan = std::move(plan);
    return result;
}

} // namespace Game
