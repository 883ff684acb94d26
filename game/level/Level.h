#pragma once
// Game::Level: the component on the root of a level. It holds the road (a
// list of RoadSegment built into road pieces, steps and a finish line under
// roadRoot), the food and bystanders under objectRoot, and the level's
// completion ratio, derived from the player's forward position.
//
// Content comes from a level text (LoadLevelText, at authoring time; the
// result is saved as the level template) or from procedural generation
// (GenerateLevel, run by the game manager for level numbers from 1 on).
//
// Positions and scales under roadRoot are in blocks; roadRoot's scale
// (lanes x BlockSize, BlockSize, BlockSize) turns them into world units.
// Objects under objectRoot are placed in world units.

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/common/GameParameter.h"
#include "game/level/RoadSegment.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game {

class Level : public eng::Component {
public:
    std::shared_ptr<GameParameter> gameParameter;
    // The level text, for authoring only.
    std::shared_ptr<eng::TextAsset> textAsset;
    eng::TemplateRef roadTemplate;
    eng::TemplateRef checkerTemplate;
    eng::TemplateRef foodTemplate;
    eng::TemplateRef blockTemplate;
    eng::TemplateRef personTemplate;
    eng::Ref<eng::SceneObject> roadRoot;
    eng::Ref<eng::SceneObject> objectRoot;
    // Length of the level in rows.
    int totalDistance = 200;
    // Set by GenerateLevel.
    std::vector<RoadSegment> Segments;

    // The completion ratio: the current value at subscription, then each increase.
    [[nodiscard]] eng::rx::Observable<float> CompletePercentageStream() const {
        return completePercentage.AsObservable();
    }
    [[nodiscard]] float CompletePercentage() const { return completePercentage.Value(); }
    // A failure of the level; nothing in the game publishes on it today.
    [[nodiscard]] const eng::rx::Observable<eng::rx::Unit>& LevelFailStream() const {
        return levelFailSubject.AsObservable();
    }

    // Switches the component off until the game starts.
    void OnCreate() override;

    // Wires the level to the game start and to the player's forward position.
    void InitializeStream(const eng::rx::Observable<eng::rx::Unit>& gameStartStream,
                          const eng::rx::Observable<float>& traveledDistance);

    // Builds the road and the objects of `textAsset` into this level and sets
    // totalDistance. A text that cannot be built (no integer line, heights
    // out of range, a length below one row, no text) is reported as an error
    // with the file and line, and changes nothing; a missing object template
    // stops it with the engine's error. Returns whether it was built.
    [[nodiscard]] bool LoadLevelText();
    // The same from a text given directly; `fileName` names it in messages.
    [[nodiscard]] bool LoadLevelText(std::string_view text, const std::string& fileName);

    // Adds a generated road and its objects to this level (see LevelGeneration.h),
    // with the generation values of level `levelNumber` on the difficulty
    // curve (LevelDifficulty.h); without a number, those of level 1.
    // Parameters that cannot make a road are reported as one error, and
    // nothing is generated. Returns whether it generated.
    [[nodiscard]] bool GenerateLevel(int levelNumber = 1);

    // Whether the level already holds a road or objects, built from a text
    // and saved with the template: generating onto it would lay a second
    // road over the first.
    [[nodiscard]] bool HoldsAuthoredContent() const;

    // Builds the run-in, a road piece and a step per segment, the run-out and
    // the finish line under roadRoot. Throws EngineError for an empty list.
    void InstantiateRoad(const std::vector<RoadSegment>& segments);

    // Instantiates `source` under `parent` and returns the new root.
    eng::SceneObject* InstantiateTemplate(const eng::TemplateRef& source, eng::SceneObject& parent);

    // Why the level cannot be played (its length in world units is not a
    // positive number), or nothing when it can.
    [[nodiscard]] std::optional<std::string> LengthError() const;

    // Raises the completion ratio for a forward position in world units.
    void OnTraveledDistance(float distance);

    static void DeclareFields(eng::FieldList<Level>& f);

private:
    void InstantiateObject(const std::vector<RoadSegment>& segments, const GameParameter& parameters);
    [[nodiscard]] const GameParameter& Parameters() const;
    [[nodiscard]] eng::SceneObject& RoadRoot() const;
    [[nodiscard]] eng::SceneObject& ObjectRoot() const;
    void Place(eng::SceneObject& object, const eng::Vec3& position, const eng::Vec3& scale);

    eng::rx::ReactiveProperty<float> completePercentage{0.0f};

protected:
    // A kind of level that can fail publishes the failure here.
    eng::rx::Subject<eng::rx::Unit> levelFailSubject;
};

} // namespace Game
