#pragma once
// Game::LegPiecePool: the leg pieces and loose knees and feet of the
// characters, kept for their next use instead of destroyed and built again
// (a new segment, a crash, a level change then build nothing).
//
// Take gives a piece of a template under a parent, as Instantiate would:
// one that is back in the pool, turned back to the template's local pose,
// or a new instance. GiveBack takes a piece back after a delay (a thrown
// piece flies for a while first); until then it is out. A level about to
// be destroyed hands its pieces back first (ReclaimUnder), so that they
// outlive it. A piece back in the pool is inactive under the pool's object
// "LegPiecePool" at the top of the scene, reset for its next use: its
// Game::Segment (ResetForReuse), and its rigid body and collider as the
// template made them (enabled, kinematic, no velocity). Pieces destroyed by
// someone else are forgotten.
//
// A piece given back later (a thrown one) comes back early once nobody can
// see it: when it lies behind the main camera's plane by more than
// kBehindCameraMargin (the camera follows the runner forward and does not
// turn back to it). One that has come to rest in view (slower than
// kRestSpeed and kRestSpinDegrees for kRestSeconds) stays where it lies
// with its rigid body off, so that it costs the physics nothing until it
// comes back.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Template;
}

namespace Game {

class LegPiecePool : public eng::Component {
public:
    // The scene's pool, made (with its object) when there is none.
    [[nodiscard]] static LegPiecePool& Get();
    // Hands back at once every piece that is out under `root`; nothing when
    // the scene has no pool.
    static void ReclaimUnder(const eng::Transform& root);

    // A piece of `pieceTemplate` under `parent` (active, at the template's local pose).
    eng::SceneObject* Take(const eng::TemplateRef& pieceTemplate, eng::Transform* parent);
    // Takes `piece` (one Take gave) back `delay` seconds from now; at once
    // for 0. A piece Take did not give is destroyed then instead.
    void GiveBack(eng::SceneObject& piece, double delay);

    // Pieces kept (back in the pool) and out, for the tests.
    [[nodiscard]] int KeptCount() const;
    [[nodiscard]] int OutCount() const;

    // Takes back the pieces whose delay is over or which nobody can see.
    void Update() override;

    // How far behind the camera's plane a piece's centre lies when it comes
    // back: more than a piece's size, so that none of it can show.
    static constexpr float kBehindCameraMargin = 2.0f;
    // A piece this slow for this long lies still (the physics' own sleep
    // takes two seconds of it).
    static constexpr float kRestSpeed = 0.15f;
    static constexpr float kRestSpinDegrees = 11.0f;
    static constexpr double kRestSeconds = 0.25;

private:
    static constexpr double kNotDue = std::numeric_limits<double>::infinity();

    struct Piece {
        eng::Ref<eng::SceneObject> object;
        // The template it was built from (a template loaded anew is another one).
        std::string templatePath;
        std::weak_ptr<const eng::Template> source;
        eng::Vec3 localPosition{0.0f};
        eng::Quat localRotation{1, 0, 0, 0};
        eng::Vec3 localScale{1.0f};
        // The template's rigid body and collider state (the thrower changes them).
        bool bodyEnabled = false;
        bool bodyKinematic = false;
        bool colliderEnabled = false;
        bool out = true;
        double due = kNotDue;        // while out: when it comes back
        double stillSince = kNotDue; // while thrown: since when it has been this slow
    };

    void Return(Piece& piece);
    // Takes back the thrown pieces behind the camera; stills those at rest.
    void ReturnUnseen(double now);
    [[nodiscard]] Piece* Find(const eng::SceneObject& object);

    std::vector<Piece> m_pieces;
    // The earliest due time of the pieces out.
    double m_nextDue = kNotDue;
};

} // namespace Game
