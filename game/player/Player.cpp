#include "game/player/Player.h"

#include "engine/core/EngineError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

namespace Game {
namespace {
// Smoothing time of the body's height, in seconds.
constexpr float kHeightSmoothTime = 0.1f;
} // namespace

void Player::DeclareFields(eng::FieldList<Player>& f) {
    f.Add("gameParameter", &Player::gameParameter);
    f.Add("collider", &Player::collider);
    f.Add("head", &Player::head);
    f.Add("feet", &Player::feet);
}

void Player::InitializeStream(const eng::rx::Observable<Level*>& onLoadLevelStream,
                              const eng::rx::Observable<eng::rx::Unit>& onGameStartStream,
                              const eng::rx::Observable<eng::rx::Unit>& onLevelEndStream) {
    Own(onLoadLevelStream.Subscribe([this](Level*) {
        currentRoadHeight = 0;
        isMoving = false;
        GetTransform().SetPosition(eng::Vec3(0.0f));
    }));
    Own(onGameStartStream.Subscribe([this] { isMoving = true; }));
    Own(onLevelEndStream.Subscribe([this] { isMoving = false; }));
}

void Player::Crash() {
    isMoving = false;
    deadSubject.OnNext();
}

void Player::Update() {
    if (!isMoving) return;
    if (!gameParameter) throw eng::EngineError("the player has no gameParameter");
    const GameParameter& p = *gameParameter;
    eng::Transform& transform = GetTransform();

    FitBounds();
    FitCollider();

    // Forward: a fixed distance per frame; the frame rate is fixed at 60.
    transform.SetPosition(transform.Position() + eng::Vec3(0.0f, 0.0f, 1.0f) * (p.RunSpeed * p.PlayerAnimRunBaseSpeed));

    // Height: the bottom of the box on the road surface at the current level.
    const float scaleY = transform.LocalScale().y;
    const float target = modelBounds.Size().y * 0.5f - collider->center.y * scaleY +
                         p.BlockSize * static_cast<float>(currentRoadHeight);
    eng::Vec3 local = transform.LocalPosition();
    bodyHeight = eng::SmoothDamp(local.y, target, yVelocityRef, kHeightSmoothTime, eng::Time::DeltaTime());
    local.y = bodyHeight;
    transform.SetLocalPosition(local);

    // Yaw towards the steering target, keeping the other angles.
    yRotation = eng::SmoothDamp(yRotation, yRotationTarget, currentRotationVelocity, p.RotateTime,
                                eng::Time::DeltaTime());
    eng::Vec3 euler = transform.LocalEulerAngles();
    euler.y = yRotation;
    transform.SetLocalEulerAngles(euler);

    traveledDistanceSubject.OnNext(transform.Position().z);
}

void Player::FitBounds() {
    eng::MeshRenderer* headRenderer = head.Get();
    if (!headRenderer) throw eng::EngineError("the player has no head renderer");
    modelBounds = headRenderer->WorldBounds();
    eng::MeshRenderer* firstFoot = feet.empty() ? nullptr : feet[0].Get();
    if (firstFoot && firstFoot->Object().ActiveSelf()) {
        modelBounds.Encapsulate(firstFoot->WorldBounds());
        if (feet.size() > 1 && feet[1]) modelBounds.Encapsulate(feet[1]->WorldBounds());
    }
}

void Player::FitCollider() {
    eng::BoxCollider* box = collider.Get();
    if (!box) throw eng::EngineError("the player has no collider");
    const eng::Transform& transform = GetTransform();
    box->center = transform.InverseTransformPoint(modelBounds.center);
    box->size.y = modelBounds.Size().y / transform.LocalScale().y;
}

} // namespace Game
