#pragma once
// Game::CharacterSpline: the character's two legs, built out of segments.
// A leg is a spline from the hip down (kept on the animated hip, knee and
// foot bones by a BezierBoneAdjuster); a segment is one thigh or one calf
// piece per leg, placed on the spline by an attachment. Segments are added
// thigh, calf, thigh, calf ... and removed last-added first; a removed piece
// drops off the character as a physics body and goes back to the
// LegPiecePool 5 s later (pieces come from the pool too).
//
// With S segments per leg (n_t thighs and n_c calves, S = n_t + n_c), a the
// animation slow-down and L the length of the first leg spline, and with
// tau = thighLength / L and kappa = calfLength / L:
//   run speed  = max(1 - (S / 2 - 1) a, a) x RunSpeed
//   hip scale  = 1 + hipScaleModifier x thighScale x (n_t - 1)
//   knee scale = (1 + kneeScaleModifier x calfScale x (n_c - 1)) / hip scale
//   thigh i    at tau / 2 + i tau thighDistanceModifier
//   knee caps  at (last thigh, or tau / 2) + tau / 2
//   calf j     at knee + kappa / 2 + (n_c - 1 - j) kappa calfDistanceModifier
// The knee and foot models show from two segments on. Dead() throws every
// piece, a loose knee and foot per leg and the body parts off the character.
//
// Faults handled instead of computed: a spline length, piece length or hip
// scale that is not a positive number is reported (once per leg chain) and
// its ratio counts as 0; RemoveSegments with more than the segments there
// are removes those there are and reports it. Missing template pieces are
// reported and skipped, so that a crash always completes.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/common/GameParameter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Animator;
class BezierSpline;
class MeshRenderer;
class SplineAttachment;
} // namespace eng

namespace Game {

class BodyCrashEffect;

class CharacterSpline : public eng::Component {
public:
    // After the bone adjusters (which move the splines) and the player.
    static constexpr int UpdateOrder = 10;
    // Seconds a thrown piece lives.
    static constexpr double ThrownLifetime = 5.0;
    // Pieces of each kind the lists have room for from the start (the bot's
    // runs reach 30 to 60 segments: 30 to 60 pieces of each kind).
    static constexpr std::size_t ReservedPieces = 64;

    CharacterSpline() { SetUpdateOrder(UpdateOrder); }

    std::shared_ptr<GameParameter> gameParameter;
    eng::Ref<eng::Animator> animator;
    std::vector<eng::Ref<eng::BezierSpline>> splines;
    eng::Ref<eng::SceneObject> legRoot;
    std::vector<eng::Ref<eng::SceneObject>> hips;
    std::vector<eng::Ref<eng::SceneObject>> knees;
    std::vector<eng::Ref<eng::SceneObject>> feet;
    eng::TemplateRef thighTemplate;
    eng::TemplateRef calfTemplate;
    eng::TemplateRef footTemplate;
    eng::TemplateRef kneeTemplate;
    eng::Ref<eng::SceneObject> bodyModel;
    std::vector<eng::Ref<eng::SceneObject>> kneesModel;
    std::vector<eng::Ref<eng::SceneObject>> feetModel;
    std::vector<eng::Ref<eng::SplineAttachment>> kneeCaps;
    float hipScaleModifier = 1.0f;
    float thighDistanceModifier = 0.75f;
    float kneeScaleModifier = 1.0f;
    float calfDistanceModifier = 1.0f;
    eng::Ref<BodyCrashEffect> bodyCrashEffect;

    // Segments per leg.
    [[nodiscard]] int SegmentCount() const { return ThighsCount() + CalvesCount(); }
    // The renderer of the first thigh piece, or null while there is none.
    [[nodiscard]] eng::MeshRenderer* FirstThight() const;

    // Measures the pieces and the rest pose, then lays out the empty legs.
    void OnCreate() override;
    // Keeps the pieces on the legs as the animation moves them: the places
    // along the legs in Update, the pieces put there in LateUpdate (all at
    // once, after everything that moves the legs this frame).
    void Update() override;
    void LateUpdate() override;

    // Adds one segment: a thigh on each leg, or a calf when there are more thighs.
    void AddSegment();
    // Removes `count` segments, last-added first, and plays "bone_broken" once.
    void RemoveSegments(int count);
    // Stops the run animation; the pose freezes.
    void Stop();
    // Breaks the legs and the body apart.
    void Dead();

    // Read-only views for the game's checks and the tests.
    [[nodiscard]] const std::vector<eng::Ref<eng::SplineAttachment>>& Thighs() const { return thighs; }
    [[nodiscard]] const std::vector<eng::Ref<eng::SplineAttachment>>& Calves() const { return calves; }
    [[nodiscard]] float ThighLength() const { return thighLength; }
    [[nodiscard]] float ThighScale() const { return thighScale; }
    [[nodiscard]] float CalfLength() const { return calfLength; }
    [[nodiscard]] float CalfScale() const { return calfScale; }

    static void DeclareFields(eng::FieldList<CharacterSpline>& f);

private:
    [[nodiscard]] int ThighsCount() const { return static_cast<int>(thighs.size() / 2); }
    [[nodiscard]] int CalvesCount() const { return static_cast<int>(calves.size() / 2); }

    void AddThigh();
    void AddCalf();
    eng::SplineAttachment* AddSegment(const eng::TemplateRef& pieceTemplate, eng::BezierSpline& spline);
    void ScaleLeg();
    void RepositionLeg();
    // Throws `g` off the character; it goes back to the pool ThrownLifetime later.
    void RemoveSegment(eng::SceneObject& g);
    // Takes the last piece off `list` (and its pointer) and throws it.
    void Remove(std::vector<eng::Ref<eng::SplineAttachment>>& list,
                std::vector<eng::SplineAttachment*>& pointers);
    void CreateDummy(const eng::TemplateRef& pieceTemplate, const eng::Ref<eng::SceneObject>& real);

    [[nodiscard]] const GameParameter& Parameters() const;
    // The two leg splines; throws EngineError when the template lacks them.
    [[nodiscard]] std::pair<eng::BezierSpline*, eng::BezierSpline*> LegSplines() const;
    // The world length of a piece: its template renderer's bounds height x
    // this object's local y scale.
    [[nodiscard]] float MeasurePiece(const eng::TemplateRef& pieceTemplate, const char* what) const;
    // `numerator / denominator`, or 0 (reported once under `what`) when the
    // denominator is not a positive finite number.
    [[nodiscard]] float Ratio(float numerator, float denominator, const char* what);
    void ReportOnce(const std::string& key, const std::string& message);

    std::vector<eng::Ref<eng::SplineAttachment>> thighs;
    std::vector<eng::Ref<eng::SplineAttachment>> calves;
    // The same pieces as plain pointers, element for element (see LivePiece).
    std::vector<eng::SplineAttachment*> thighPointers;
    std::vector<eng::SplineAttachment*> calfPointers;
    float thighLength = 0.0f;
    float thighScale = 0.0f;
    float calfLength = 0.0f;
    float calfScale = 0.0f;
    eng::Ref<eng::MeshRenderer> firstThight;
    // The pieces RepositionLeg found alive, and the frame it ran in.
    std::vector<eng::SplineAttachment*> placing;
    std::uint64_t placingFrame = 0;
    std::vector<std::string> reported;
};

} // namespace Game
