/*
 * Fills a level with road and objects and tracks how far the player has come. Both sources of
 * content, a parsed text and random generation, check their input first and then meet in
 * InstantiateRoad; they differ in how objects are placed. Road pieces are written in blocks and
 * rely on the scale of roadRoot, which GenerateLevel sets itself but LoadLevelText expects from
 * its caller. Neither source clears what is already there, so each must run on an empty level. At
 * run time two subscriptions drive the component: one enables it, the other raises the completion
 * ratio.
 */
#include "game/level/Level.h"

#include "engine/core/EngineError.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/level/Lanes.h"
#include "game/level/LevelDifficulty.h"
#include "game/level/LevelGeneration.h"
#include "game/level/LevelText.h"

#include <cmath>
#include <cstdint>

namespace Game {
namespace {

// Rows of road before the start line and after the last segment.
constexpr float kRunLength = 30.0f;
// The finish line floats this far (in blocks) above the road surface.
constexpr float kFinishLift = 0.01f;
// Food floats this far (in blocks) above the road surface.
constexpr float kFoodLift = 0.1f;

// The y scale of a road piece or step whose top is at `height` blocks (its bottom is at -1).
float PieceHeight(int height) {
    // Widened to 64 bits before adding, so the largest int does not overflow. Height 2 gives scale
    // 3, reaching from -1 up to 2.
    return static_cast<float>(std::int64_t{height} + 1);
}

} // namespace

void Level::DeclareFields(eng::FieldList<Level>& f) {
    f.Add("gameParameter", &Level::gameParameter);
    f.Add("textAsset", &Level::textAsset);
    f.Add("roadTemplate", &Level::roadTemplate);
    f.Add("checkerTemplate", &Level::checkerTemplate);
    f.Add("foodTemplate", &Level::foodTemplate);
    f.Add("blockTemplate", &Level::blockTemplate);
    f.Add("personTemplate", &Level::personTemplate);
    f.Add("roadRoot", &Level::roadRoot);
    f.Add("objectRoot", &Level::objectRoot);
    f.Add("totalDistance", &Level::totalDistance);
    f.Add("Segments", &Level::Segments);
}

void Level::OnCreate() {
    SetEnabled(false);
}

void Level::InitializeStream(const eng::rx::Observable<eng::rx::Unit>& gameStartStream,
                             const eng::rx::Observable<float>& traveledDistance) {
    Own(gameStartStream.Subscribe([this] { SetEnabled(true); }));
    Own(traveledDistance.Subscribe([this](float distance) { OnTraveledDistance(distance); }));
}

// Progress never goes back: a lower ratio is ignored, so subscribers see increases only. With 200
// rows of BlockSize 2 the length is 400, and distance 100 gives 0.25. The ratio is not capped and
// passes 1 beyond the finish line. LengthError tells whether the divisor is usable.
void Level::OnTraveledDistance(float distance) {
    const float ratio = distance / (static_cast<float>(totalDistance) * Parameters().BlockSize);
    if (ratio > completePercentage.Value()) completePercentage.SetValue(ratio);
}

std::optional<std::string> Level::LengthError() const {
    if (totalDistance < 1)
        return eng::Format("totalDistance is {0}; a level needs at least 1 row", totalDistance);
    const float length = static_cast<float>(totalDistance) * Parameters().BlockSize;
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(length > 0.0f) || !std::isfinite(length))
        return eng::Format("{0} rows of BlockSize {1} are not a positive length", totalDistance,
                           Parameters().BlockSize);
    return std::nullopt;
}

bool Level::LoadLevelText() {
    if (!textAsset) {
        eng::Log::Error(eng::Format("Level '{0}': LoadLevelText needs a textAsset", Object().Path()));
        return false;
    }
    const std::string fileName =
        textAsset->path.empty() ? std::string("level text") : textAsset->path + ".txt";
    return LoadLevelText(textAsset->text, fileName);
}

bool Level::LoadLevelText(std::string_view text, const std::string& fileName) {
    const GameParameter& p = Parameters();
    // Checked before anything is built, so the root accessors below cannot throw halfway through.
    if (!roadRoot || !objectRoot) {
        eng::Log::Error(
            eng::Format("Level '{0}': LoadLevelText needs a roadRoot and an objectRoot", Object().Path()));
        return false;
    }
    const LevelTextResult read = ReadLevelText(text, p.BlockSize, p.HorizontalBlockCount);
    if (!read.Ok()) {
        const std::string where =
            read.errorLine > 0 ? eng::Format("{0}:{1}", fileName, read.errorLine) : fileName;
        eng::Log::Error(eng::Format("{0}: {1}; the level was not changed", where, read.error));
        return false;
    }
    // The first change to the level; each rejection above returns before it. Segments is left as
    // it was, since the parsed segments go straight to InstantiateRoad.
    totalDistance = read.layout.totalDistance;
    InstantiateRoad(read.layout.segments);
    for (const LevelObjectPlacement& placement : read.layout.objects) {
        // Any kind other than Person gets the food template.
        const eng::TemplateRef& source =
            placement.kind == LevelObjectKind::Person ? personTemplate : foodTemplate;
        eng::SceneObject* object = InstantiateTemplate(source, ObjectRoot());
        object->GetTransform().SetLocalPosition(placement.position);
    }
    return true;
}

bool Level::GenerateLevel(int levelNumber) {
    // A copy adjusted to the level number; the shared parameter asset keeps its own values, so
    // levels do not build on each other's changes.
    const GameParameter p = ParametersForLevel(Parameters(), levelNumber);
    std::optional<std::string> error = GenerationParameterError(p, totalDistance);
    if (!roadRoot || !objectRoot) error = "the level needs a roadRoot and an objectRoot";
    if (error) {
        eng::Log::Error(eng::Format("Level '{0}': nothing generated: {1}", Object().Path(), *error));
        return false;
    }
    // Only x carries the lane count, so a piece with x scale 1 spans the whole road. Four lanes of
    // BlockSize 2 give (8, 2, 2).
    RoadRoot().GetTransform().SetLocalScale(
        eng::Vec3(static_cast<float>(p.HorizontalBlockCount), 1.0f, 1.0f) * p.BlockSize);
    // All segments are drawn before any object. Changing this order changes the level a given seed
    // produces.
    Segments = CreateSegments(totalDistance, p);
    InstantiateRoad(Segments);
    InstantiateObject(Segments, p);
    return true;
}

// Either root having a child is enough; a missing root counts as empty.
bool Level::HoldsAuthoredContent() const {
    const eng::SceneObject* road = roadRoot.Get();
    const eng::SceneObject* objects = objectRoot.Get();
    return (road && road->GetTransform().ChildCount() > 0) ||
           (objects && objects->GetTransform().ChildCount() > 0);
}

void Level::InstantiateRoad(const std::vector<RoadSegment>& segments) {
    if (segments.empty()) throw eng::EngineError("InstantiateRoad: the road has no segment");
    eng::SceneObject& root = RoadRoot();
    // The run-in covers rows -30 to 0 with its top at height 0, level with the first segment that
    // CreateSegments makes.
    Place(*InstantiateTemplate(roadTemplate, root), {0.0f, -1.0f, -kRunLength}, {1.0f, 1.0f, kRunLength});
    for (const RoadSegment& s : segments) {
        const float start = static_cast<float>(s.StartDistance);
        const float height = PieceHeight(s.Height);
        // A segment from row 10 to 30 at height 2 is placed at z 10 with scale z 20 and scale y 3.
        // The subtraction is done in 64 bits so that extreme rows cannot overflow.
        Place(*InstantiateTemplate(roadTemplate, root), {0.0f, -1.0f, start},
              {1.0f, height, static_cast<float>(std::int64_t{s.EndDistance} - s.StartDistance)});
        // The step is one row deep, at the segment's first row, and as high as its road piece.
        Place(*InstantiateTemplate(blockTemplate, root), {0.0f, -1.0f, start}, {1.0f, height, 1.0f});
    }
    const RoadSegment& last = segments.back();
    const float end = static_cast<float>(last.EndDistance);
    // The run-out keeps the last segment's height, so the road goes on level behind the finish
    // line.
    Place(*InstantiateTemplate(roadTemplate, root), {0.0f, -1.0f, end},
          {1.0f, PieceHeight(last.Height), kRunLength});
    eng::SceneObject* finish = InstantiateTemplate(checkerTemplate, root);
    finish->GetTransform().SetLocalPosition({0.0f, static_cast<float>(last.Height) + kFinishLift, end});
}

void Level::InstantiateObject(const std::vector<RoadSegment>& segments, const GameParameter& p) {
    if (segments.empty()) return;
    // Declared outside the segment loop so that it carries on from one segment to the next and
    // each row is tried once. Segments that end before the margin are passed over: with margin 15
    // and a first segment of 0 to 10, placing starts at row 15 in the second. A margin at or past
    // the road's end places nothing.
    int z = p.ObjectStartMargin;
    for (const RoadSegment& s : segments) {
        for (; z < s.EndDistance; ++z) {
            const eng::TemplateRef* source = nullptr;
            float height = static_cast<float>(s.Height);
            // EnemyRate applies only to rows without food: rates of 0.2 and 0.5 give bystanders on
            // about 0.8 x 0.5 = 40 percent of rows.
            if (eng::Random::Value() < p.FoodRate) {
                source = &foodTemplate;
                height += kFoodLift;
            } else if (eng::Random::Value() < p.EnemyRate) {
                source = &personTemplate;
            }
            if (!source) continue;
            eng::SceneObject* object = InstantiateTemplate(*source, ObjectRoot());
            // The upper bound is exclusive: four lanes draw 0 to 3.
            const int lane = eng::Random::Range(0, p.HorizontalBlockCount);
            // Unlike road pieces, objects get BlockSize multiplied in here. Lane 0 of 4 at height
            // 2 and row 15, with BlockSize 2, lands at (-3, 4, 30).
            object->GetTransform().SetLocalPosition(
                eng::Vec3(GetXPosByIndex(lane, p.HorizontalBlockCount), height, static_cast<float>(z)) *
                p.BlockSize);
        }
    }
}

eng::SceneObject* Level::InstantiateTemplate(const eng::TemplateRef& source, eng::SceneObject& parent) {
    return eng::Instantiate(source, &parent.GetTransform());
}

void Level::Place(eng::SceneObject& object, const eng::Vec3& position, const eng::Vec3& scale) {
    object.GetTransform().SetLocalPosition(position);
    object.GetTransform().SetLocalScale(scale);
}

// Throws instead of returning null, so callers can use the result unchecked.
const GameParameter& Level::Parameters() const {
    if (!gameParameter) throw eng::EngineError("Level '" + Object().Path() + "' has no gameParameter");
    return *gameParameter;
}

eng::SceneObject& Level::RoadRoot() const {
    eng::SceneObject* root = roadRoot.Get();
    if (!root) throw eng::EngineError("Level '" + Object().Path() + "' has no roadRoot");
    return *root;
}

eng::SceneObject& Level::ObjectRoot() const {
    eng::SceneObject* root = objectRoot.Get();
    if (!root) throw eng::EngineError("Level '" + Object().Path() + "' has no objectRoot");
    return *root;
}

} // namespace Game
