#pragma once
// Game::PlayerFollower: the camera rig. It keeps its distance to the
// player's character along the road (no lag), keeps its own sideways
// position, and rises smoothly (0.25 s) by one world unit per height level
// of the road under the character. Shake() shakes its first child, the
// camera, so that the rig's own movement is not disturbed; the rig shakes
// by itself when the character runs into a bystander or crashes, unless
// the tuning data switches that off.
//
// Framing: once the character's box would reach higher up the screen than
// HeadScreenHeight, the rig backs away from the character's feet along the
// line from the feet to the camera. Seen from a point on that line with
// the camera's fixed angle the picture only shrinks about the feet, so the
// feet keep their place on screen and the head stays on that line however
// long the legs grow. The pull is smoothed (FramingSmoothTime), so that a
// segment gained or lost, or a step, moves the camera without a jump, and
// it comes back as the legs shrink. The camera's near plane, shadow
// distance and fog range grow with the pull, so the smaller picture looks
// the same. It needs an eng::Camera on the first child (its field of view
// and angle); without one the rig only follows.
//
// The player is held through a weak handle: once the player object is
// destroyed the rig stays where it is until the next SetPlayer.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/rx/Disposable.h"
#include "game/common/GameParameter.h"

#include <memory>

namespace eng {
class Camera;
}

namespace Game {

class Player;

class PlayerFollower : public eng::Component {
public:
    // Seconds with which the rig's height follows the road's height level.
    static constexpr float HeightSmoothTime = 0.25f;
    // Highest screen point of the character's box, from the screen's
    // centre (0) to its top edge (1): clear of the level badge above.
    static constexpr float HeadScreenHeight = 0.5f;
    // Seconds with which the rig's pull-back follows the legs' length.
    static constexpr float FramingSmoothTime = 0.4f;

    std::shared_ptr<GameParameter> gameParameter;

    // Remembers where the rig stands.
    void OnCreate() override;
    // Follows `newPlayer` from the rig's original place.
    void SetPlayer(Player* newPlayer);
    // Follows the character after it has moved this frame.
    void LateUpdate() override;
    void OnDestroy() override;
    // Shakes the camera (the first child); with no child it does nothing.
    void Shake();

    [[nodiscard]] Player* FollowedPlayer() const { return player.Get(); }
    [[nodiscard]] const eng::Vec3& Original() const { return original; }
    [[nodiscard]] const eng::Vec3& Offset() const { return offset; }
    // How far the rig has backed away: 1 at its set distance, 2 at twice
    // that distance from the character's feet.
    [[nodiscard]] float Framing() const { return framing; }
    // The pull-back that puts the top of the character's box on the
    // HeadScreenHeight line (1 while it is below the line anyway).
    [[nodiscard]] float FramingTarget() const;

    static void DeclareFields(eng::FieldList<PlayerFollower>& f);

private:
    // Height of the HeadScreenHeight line above the feet, seen from the
    // rig's set distance; 0 when there is no camera to frame with.
    [[nodiscard]] float FramedHeight() const;
    // The camera at rest seen from the character's feet, with the rig at its set distance.
    [[nodiscard]] eng::Vec3 Eye() const { return offset + cameraPosition; }
    void ShakeOnHits(Player& followed);

    eng::Ref<Player> player;
    eng::Vec3 original{0.0f};
    eng::Vec3 offset{0.0f};
    float yVelocity = 0.0f;
    // The rig's height from the road alone, before the framing pull-back.
    float followY = 0.0f;
    // The camera's local place and angle at rest, and the tangent of half
    // its field of view (0 without a camera).
    eng::Ref<eng::Camera> camera;
    float cameraNearClip = 0.0f;
    eng::Vec3 cameraPosition{0.0f};
    eng::Quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float cameraSlope = 0.0f;
    float framing = 1.0f;
    float framingVelocity = 0.0f;
    eng::rx::CompositeDisposable playerSubscriptions;
};

} // namespace Game
