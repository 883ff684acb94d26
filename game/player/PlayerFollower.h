#pragma once
// Game::PlayerFollower: the camera rig. It keeps its distance to the
// player's character along the road (no lag), keeps its own sideways
// position, and rises smoothly (0.25 s) by one world unit per height level
// of the road under the character. Shake() shakes its first child, the
// camera, so that the rig's own movement is not disturbed.
//
// The player is held through a weak handle: once the player object is
// destroyed the rig stays where it is until the next SetPlayer.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "game/common/GameParameter.h"

#include <memory>

namespace Game {

class Player;

class PlayerFollower : public eng::Component {
public:
    // Seconds with which the rig's height follows the road's height level.
    static constexpr float HeightSmoothTime = 0.25f;

    std::shared_ptr<GameParameter> gameParameter;

    // Remembers where the rig stands.
    void OnCreate() override;
    // Follows `newPlayer` from the rig's original place.
    void SetPlayer(Player* newPlayer);
    // Follows the character after it has moved this frame.
    void LateUpdate() override;
    // Shakes the camera (the first child); with no child it does nothing.
    void Shake();

    [[nodiscard]] Player* FollowedPlayer() const { return player.Get(); }
    [[nodiscard]] const eng::Vec3& Original() const { return original; }
    [[nodiscard]] const eng::Vec3& Offset() const { return offset; }

    static void DeclareFields(eng::FieldList<PlayerFollower>& f);

private:
    eng::Ref<Player> player;
    eng::Vec3 original{0.0f};
    eng::Vec3 offset{0.0f};
    float yVelocity = 0.0f;
};

} // namespace Game
