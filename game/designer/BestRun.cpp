/*
 * Turns a sequence of lanes into a path a character can be steered along: a world x for each row
 * and the z at which to move on to the next. A level in the scene is read back into a plan, its
 * contact boxes are measured, and MakeRunPlan combines the two. The lanes come from the
 * winnability analysis or from the caller. A level that cannot be planned gives a default RunPlan
 * with no rows.
 */
#include "game/designer/BestRun.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/level/Lanes.h"
#include "game/level/Level.h"

#include <cmath>

namespace Game {

int RunPlan::RowAt(float z) const {
    if (!(blockSize > 0.0f)) return 0;
    // With blockSize 1 and switchOffset 0.5, z 0.4 gives floor(-0.1) + 1 = 0 and z 0.5 gives 1.
    // The result is not limited to rowX's size.
    const double row = std::floor((static_cast<double>(z) - switchOffset) / blockSize) + 1.0;
    // Written as a negation so that NaN also ends at row 0; the cap below keeps the cast within
    // int.
    if (!(row > 0.0)) return 0;
    return row > 1e9 ? 1000000000 : static_cast<int>(row);
}

std::vector<float> LanePositions(const LevelPlan& plan, const std::vector<int>& lanes, float blockSize) {
    std::vector<float> positions;
    positions.reserve(lanes.size());
    for (const int lane : lanes)
        positions.push_back(lane == kOnAxis ? 0.0f : GetXPosByIndex(lane, plan.lanes) * blockSize);
    return positions;
}

RunPlan MakeRunPlan(const LevelPlan& plan, const Winnability& run, float blockSize,
                    const std::optional<ContactGeometry>& contact) {
    RunPlan out;
    out.rowX = LanePositions(plan, run.lanes, blockSize);
    out.blockSize = blockSize;
    // Measured from row r, the next row's window opens at blockSize + WindowStart(): with an end
    // of 0.5, a start of -0.3 and blocks of 1 the switch is at 0.6.
    out.switchOffset =
        contact ? (contact->WindowEnd() + blockSize + contact->WindowStart()) * 0.5f : blockSize * 0.5f;
    return out;
}

std::optional<ContactGeometry> ContactGeometryOf(const Level& level, const eng::SceneObject& character) {
    const eng::SceneObject* root = level.objectRoot.Get();
    if (!root || !level.gameParameter) return std::nullopt;
    const eng::SceneObject* food = nullptr;
    const eng::SceneObject* person = nullptr;
    for (const eng::Transform* child : root->GetTransform().Children()) {
        const std::string& source = child->Object().SourceTemplate();
        if (!food && source == level.foodTemplate.Path()) food = &child->Object();
        if (!person && source == level.personTemplate.Path()) person = &child->Object();
    }
    if (!food) food = person;
    if (!person) person = food;
    if (!food) return std::nullopt;
    return MeasureContactGeometry(character, *food, *person);
}

RunPlan PlanRunOf(const Level& level, const eng::SceneObject& character) {
    if (!level.gameParameter) return {};
    const LevelPlanResult planned = PlanFromLevel(level);
    if (!planned.plan) return {};
    PlayerRules rules = PlayerRulesFrom(*level.gameParameter);
    // Must be set before the analysis, which is given these rules.
    rules.contact = ContactGeometryOf(level, character);
    const Winnability run = AnalyseWinnability(*planned.plan, rules);
    return MakeRunPlan(*planned.plan, run, level.gameParameter->BlockSize, rules.contact);
}

RunPlan FollowLanesOf(const Level& level, const eng::SceneObject& character, const std::vector<int>& lanes) {
    if (!level.gameParameter) return {};
    const LevelPlanResult planned = PlanFromLevel(level);
    if (!planned.plan) return {};
    Winnability run;
    run.lanes = lanes;
    return MakeRunPlan(*planned.plan, run, level.gameParameter->BlockSize,
                       ContactGeometryOf(level, character));
}

} // namespace Game
