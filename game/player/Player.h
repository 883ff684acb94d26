#pragma once
// Game::Player: the component on the player's character. While running it
// moves the character forward along the world's +z axis by a fixed step per
// frame (RunSpeed x PlayerAnimRunBaseSpeed world units), keeps its feet on
// the road at the current height level, refits its trigger collider to the
// character's renderers and publishes its forward position; when it crashes
// it stops and publishes once on DeadStream.
//
// It follows the level flow through InitializeStream: a level load resets
// it to the origin at road height 0 and stops it, the game start sets it
// running, the level end stops it. A new player is made for every attempt.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Bounds.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/flow/GameParameter.h"

#include <memory>
#include <vector>

namespace eng {
class BoxCollider;
class MeshRenderer;
} // namespace eng

namespace Game {

class Level;

class Player : public eng::Component {
public:
    std::shared_ptr<GameParameter> gameParameter;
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
    // Height level of the road under the character, in blocks.
    [[nodiscard]] int CurrentRoadHeight() const { return currentRoadHeight; }
    [[nodiscard]] bool IsMoving() const { return isMoving; }
    // The character's box as computed in the last running frame (world space).
    [[nodiscard]] const eng::Bounds& ModelBounds() const { return modelBounds; }

    // Wires the player to the level flow; each subscription ends with the player.
    void InitializeStream(const eng::rx::Observable<Level*>& onLoadLevelStream,
                          const eng::rx::Observable<eng::rx::Unit>& onGameStartStream,
                          const eng::rx::Observable<eng::rx::Unit>& onLevelEndStream);

    // The character crashes: it stops where it is and DeadStream publishes.
    void Crash();

    void Update() override;

    static void DeclareFields(eng::FieldList<Player>& f);

private:
    void FitBounds();
    void FitCollider();

    eng::Bounds modelBounds;
    eng::rx::Subject<float> traveledDistanceSubject;
    eng::rx::Subject<eng::rx::Unit> deadSubject;
    bool isMoving = false;
    float bodyHeight = 0.0f;
    float yVelocityRef = 0.0f;
    int currentRoadHeight = 0;
    float yRotation = 0.0f;
    float yRotationTarget = 0.0f;
    float currentRotationVelocity = 0.0f;
};

} // namespace Game
