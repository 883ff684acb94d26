#include "game/player/PlayerFollower.h"

#include "engine/core/EngineError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

namespace Game {
namespace {
// Shake settings that the tuning data does not hold.
constexpr float ShakeRandomness = 90.0f;
constexpr bool ShakeSnapping = false;
constexpr bool ShakeFadeOut = true;
} // namespace

void PlayerFollower::DeclareFields(eng::FieldList<PlayerFollower>& f) {
    f.Add("gameParameter", &PlayerFollower::gameParameter);
}

void PlayerFollower::OnCreate() {
    const eng::Transform& rig = GetTransform();
    original = rig.Position();
    followY = original.y;
    // The camera's place and angle at rest (a shake moves it for a while).
    if (rig.ChildCount() == 0) return;
    const eng::Transform& cameraTransform = rig.GetChild(0);
    cameraPosition = cameraTransform.LocalPosition();
    cameraRotation = cameraTransform.LocalRotation();
    if (auto* view = cameraTransform.Object().GetComponent<eng::Camera>()) {
        camera.Reset(view);
        cameraNearClip = view->nearClip;
        cameraSlope = std::tan(glm::radians(view->fieldOfView) * 0.5f);
    }
}

void PlayerFollower::OnDestroy() {
    playerSubscriptions.Clear();
}

void PlayerFollower::SetPlayer(Player* newPlayer) {
    playerSubscriptions.Clear();
    player.Reset(newPlayer);
    eng::Transform& rig = GetTransform();
    rig.SetPosition(original);
    followY = original.y;
    framing = 1.0f;
    framingVelocity = 0.0f;
    if (eng::Camera* view = camera.Get()) {
        view->nearClip = cameraNearClip;
        view->distanceScale = 1.0f;
    }
    offset = newPlayer ? rig.Position() - newPlayer->GetTransform().Position() : eng::Vec3(0.0f);
    if (newPlayer) ShakeOnHits(*newPlayer);
}

void PlayerFollower::ShakeOnHits(Player& followed) {
    const auto shake = [this] {
        if (gameParameter && gameParameter->CameraShakeOnHit) Shake();
    };
    playerSubscriptions.Add(followed.BystanderHitStream().Subscribe([shake](int) { shake(); }));
    playerSubscriptions.Add(followed.DeadStream().Subscribe([shake](eng::rx::Unit) { shake(); }));
}

float PlayerFollower::FramedHeight() const {
    if (!(cameraSlope > 0.0f)) return 0.0f;
    // The ray through the line's screen height, from the camera at the
    // rig's set place, meets the vertical through the character's feet.
    const eng::Vec3 ray = cameraRotation * eng::Vec3(0.0f, HeadScreenHeight * cameraSlope, 1.0f);
    const eng::Vec3 eye = Eye();
    if (!(ray.z > 0.0f) || !(eye.z < 0.0f)) return 0.0f;
    const float height = eye.y + ray.y * (-eye.z / ray.z);
    return std::isfinite(height) && height > 0.0f ? height : 0.0f;
}

float PlayerFollower::FramingTarget() const {
    const Player* followed = player.Get();
    if (!followed) return 1.0f;
    const eng::Bounds& box = followed->ModelBounds();
    if (box.Size().y <= 0.0f) return 1.0f; // not measured yet
    const float framedHeight = FramedHeight();
    if (framedHeight <= 0.0f) return 1.0f;
    // The feet as the rig sees them: where the road under the rig is.
    const float top = box.Max().y - (followY - offset.y);
    const float target = top / framedHeight;
    return std::isfinite(target) ? std::max(target, 1.0f) : 1.0f;
}

void PlayerFollower::LateUpdate() {
    Player* followed = player.Get();
    if (!followed) return;
    const float dt = eng::Time::DeltaTime();
    const float targetY = original.y + static_cast<float>(followed->CurrentRoadHeight());
    followY = eng::SmoothDamp(followY, targetY, yVelocity, HeightSmoothTime, dt);
    framing = eng::SmoothDamp(framing, FramingTarget(), framingVelocity, FramingSmoothTime, dt);
    // Backing away along the line from the feet to the camera: the
    // camera's height above the feet and its distance behind them grow alike.
    eng::Transform& rig = GetTransform();
    const eng::Vec3 pull = Eye() * (framing - 1.0f);
    const float pulledY = followY + pull.y;
    const float z = followed->GetTransform().Position().z + offset.z + pull.z;
    rig.SetPosition({rig.Position().x, pulledY, z});
    if (eng::Camera* view = camera.Get()) {
        view->nearClip = cameraNearClip * framing;
        view->distanceScale = framing;
    }
}

void PlayerFollower::Shake() {
    eng::Transform& rig = GetTransform();
    if (rig.ChildCount() == 0) return;
    if (!gameParameter) throw eng::EngineError("the camera rig has no gameParameter");
    eng::Transform& cameraTransform = rig.GetChild(0);
    eng::CompleteTweens(cameraTransform);
    eng::ShakePosition(cameraTransform, gameParameter->ShakeTime, gameParameter->ShakeStrength,
                       gameParameter->ShakeCount, ShakeRandomness, ShakeSnapping, ShakeFadeOut);
}

} // namespace Game
