#pragma once
// Game::Player: the component on the player's character.
//
// While running it moves the character forward along the world's +z axis by
// a fixed step per frame (RunSpeed x PlayerAnimRunBaseSpeed world units; the
// game runs at 60 frames per second), keeps the bottom of its bounding box
// on the road at the current height level, turns it toward the side it is
// steered to, refits its trigger collider to its renderers and publishes its
// forward position. A finger dragged sideways steers it: the character
// follows the drag since the press began, InputMultiplier world units per
// screen width, clamped to the centres of the outermost lanes.
//
// Contacts with the road objects drive the leg chain (CharacterSpline):
//   "Food"    plays "bone_get", removes the food and adds a segment;
//   "Block"   a step up to a stretch of road h levels high costs
//             BoneSegmentPerBlock segments per level climbed;
//   "Person"  knocks the bystander over and costs EnemySegment segments.
// A cost that would take every segment crashes the character instead: the
// leg chain breaks apart, the player stops, and DeadStream publishes once.
// Once crashed, every later contact is ignored (two contacts in one physics
// step cannot crash it twice, and food met afterwards does nothing).
//
// Contacts that begin in the same physics step are handled one after the
// other in the order the physics delivers them: by the creation order of
// the other collider (see engine/physics/Collider.h). In a level the road
// and its steps are built before the objects on it, which are built row by
// row and lane by lane, so a step and a bystander met together are paid
// for step first.
//
// Faults handled instead of computed: a road narrower than one lane keeps
// the character on the axis; a step without a parent or with a vertical
// scale that is not a number of levels, a screen width of 0, a local y
// scale of 0 and fewer than two feet are reported (once each) and that part
// of the work is skipped; costs are computed without integer overflow.
//
// It follows the level flow through InitializeStream: a level load resets
// it to the origin at road height 0 and stops it, the game start sets it
// running, the level end stops it and its leg animation.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Bounds.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/common/GameParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class BoxCollider;
class Collider;
class MeshRenderer;
} // namespace eng

namespace Game {

class CharacterSpline;
class Level;

class Player : public eng::Component {
public:
    std::shared_ptr<GameParameter> gameParameter;
    eng::Ref<CharacterSpline> characterSpline;
    // The character's trigger volume; its centre and height follow the renderers.
    eng::Ref<eng::BoxCollider> collider;
    // The main renderer: its bounds are the core of the character's box.
    eng::Ref<eng::MeshRenderer> head;
    // The two feet; their bounds join the box while the first foot is switched on.
    std::vector<eng::Ref<eng::MeshRenderer>> feet;

    // The world forward coordinate (z), once per frame while running.
    [[nodiscard]] const eng::rx::Observable<float>& TraveledDistanceStream() const {
        return traveledDistanceSubject.AsObservable();
    }
    // Published once when the character crashes.
    [[nodiscard]] const eng::rx::Observable<eng::rx::Unit>& DeadStream() const {
        return deadSubject.AsObservable();
    }
    // For the game's event log, each published right after its outcome:
    // the segments per leg after eating,
    [[nodiscard]] const eng::rx::Observable<int>& FoodEatenStream() const {
        return foodEatenSubject.AsObservable();
    }
    // where the food eaten was (its collider's centre, world space), right
    // after the segments above,
    [[nodiscard]] const eng::rx::Observable<eng::Vec3>& FoodEatenAtStream() const {
        return foodEatenAtSubject.AsObservable();
    }
    // the segments per leg after running into a bystander (published before
    // the crash when the hit crashes the character: the segments it had),
    [[nodiscard]] const eng::rx::Observable<int>& BystanderHitStream() const {
        return bystanderHitSubject.AsObservable();
    }
    // and (height level climbed to, segments per leg after paying for it).
    [[nodiscard]] const eng::rx::Observable<std::pair<int, int>>& StepClimbedStream() const {
        return stepClimbedSubject.AsObservable();
    }

    // Height level of the road under the character, in blocks.
    [[nodiscard]] int CurrentRoadHeight() const { return currentRoadHeight; }
    [[nodiscard]] bool IsMoving() const { return isMoving; }
    [[nodiscard]] bool IsCrashed() const { return isCrashed; }
    // The character's box as computed in the last running frame (world space).
    [[nodiscard]] const eng::Bounds& ModelBounds() const { return modelBounds; }
    [[nodiscard]] float CurrentPos() const { return currentPos; }
    [[nodiscard]] float YRotationTarget() const { return yRotationTarget; }
    [[nodiscard]] float YRotation() const { return yRotation; }

    // Subscribes to the gesture service and to the collider's contacts.
    void OnCreate() override;

    // Wires the player to the level flow; each subscription ends with the player.
    void InitializeStream(const eng::rx::Observable<Level*>& onLoadLevelStream,
                          const eng::rx::Observable<eng::rx::Unit>& onGameStartStream,
                          const eng::rx::Observable<eng::rx::Unit>& onLevelEndStream);

    void Update() override;

    // One steering step for a drag of `d` screen widths (positive: the
    // finger moved left of where it started).
    void Steer(float d);
    // Reacts to a trigger contact that began with `other`.
    void OnContact(eng::Collider& other);

    static void DeclareFields(eng::FieldList<Player>& f);

private:
    void OnTouchStart(float x);
    void OnTouchPosition(float x);
    // The pointer's x as a fraction of the screen width, or nothing (reported) when the width is 0.
    [[nodiscard]] bool ScreenFraction(float x, float& fraction);
    void EatFood(eng::Collider& food);
    void ClimbStep(eng::Collider& step);
    void HitPerson(eng::Collider& person);
    void Crash();
    void FitBounds();
    void FitCollider();
    [[nodiscard]] const GameParameter& Parameters() const;
    [[nodiscard]] CharacterSpline& Legs() const;
    void ReportOnce(const std::string& key, const std::string& message);

    eng::Bounds modelBounds;
    eng::rx::Subject<float> traveledDistanceSubject;
    eng::rx::Subject<eng::rx::Unit> deadSubject;
    eng::rx::Subject<int> foodEatenSubject;
    eng::rx::Subject<eng::Vec3> foodEatenAtSubject;
    eng::rx::Subject<int> bystanderHitSubject;
    eng::rx::Subject<std::pair<int, int>> stepClimbedSubject;
    float dragStartPos = 0.0f;
    float charStartPos = 0.0f;
    bool onDrag = false;
    float currentPos = 0.0f;
    bool isMoving = false;
    bool isCrashed = false;
    float bodyHeight = 0.0f;
    float yVelocityRef = 0.0f;
    int currentRoadHeight = 0;
    float yRotation = 0.0f;
    float yRotationTarget = 0.0f;
    float currentRotationVelocity = 0.0f;
    std::vector<std::string> reported;
};

} // namespace Game
