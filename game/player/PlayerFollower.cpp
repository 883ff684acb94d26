#include "game/player/PlayerFollower.h"

#include "engine/core/EngineError.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "game/player/Player.h"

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
    original = GetTransform().Position();
}

void PlayerFollower::SetPlayer(Player* newPlayer) {
    player.Reset(newPlayer);
    eng::Transform& rig = GetTransform();
    rig.SetPosition(original);
    offset = newPlayer ? rig.Position() - newPlayer->GetTransform().Position() : eng::Vec3(0.0f);
}

void PlayerFollower::LateUpdate() {
    Player* followed = player.Get();
    if (!followed) return;
    eng::Transform& rig = GetTransform();
    const eng::Vec3 position = rig.Position();
    const float targetY = original.y + static_cast<float>(followed->CurrentRoadHeight());
    const float y = eng::SmoothDamp(position.y, targetY, yVelocity, HeightSmoothTime, eng::Time::DeltaTime());
    rig.SetPosition({position.x, y, followed->GetTransform().Position().z + offset.z});
}

void PlayerFollower::Shake() {
    eng::Transform& rig = GetTransform();
    if (rig.ChildCount() == 0) return;
    if (!gameParameter) throw eng::EngineError("the camera rig has no gameParameter");
    eng::Transform& camera = rig.GetChild(0);
    eng::CompleteTweens(camera);
    eng::ShakePosition(camera, gameParameter->ShakeTime, gameParameter->ShakeStrength,
                       gameParameter->ShakeCount, ShakeRandomness, ShakeSnapping, ShakeFadeOut);
}

} // namespace Game
