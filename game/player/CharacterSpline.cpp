/*
 * Grows, lays out and breaks the character's legs. Adding or removing a segment changes the piece
 * lists, then rescales the bones and recomputes where the pieces lie along the splines. Update
 * repeats that layout and gathers the live pieces in `placing`; LateUpdate then moves them in one
 * call. Elements 2i and 2i + 1 of a list are segment i on the first and second leg, and the plain
 * pointer lists must keep that same order. Pieces are taken from LegPiecePool and given back to it
 * when thrown.
 */
#include "game/player/CharacterSpline.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ThrowOff.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/BezierSpline.h"
#include "engine/spline/SplineAttachment.h"
#include "game/level/Segment.h"
#include "game/player/BodyCrashEffect.h"
#include "game/player/LegPiecePool.h"
#include "sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Game {
namespace {

// A piece lies along its spline with its length (its y axis) down the leg.
const eng::Vec3 PieceRotationOffset{-90.0f, 0.0f, 0.0f};

// NaN and infinity fail as well as zero and negatives, so one test covers every denominator that
// Ratio refuses.
bool IsPositive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

void SetUniformScale(const std::vector<eng::Ref<eng::SceneObject>>& bones, float scale) {
    for (const eng::Ref<eng::SceneObject>& bone : bones)
        if (eng::SceneObject* b = bone.Get()) b->GetTransform().SetLocalScale(eng::Vec3(scale));
}

void SetActiveAll(const std::vector<eng::Ref<eng::SceneObject>>& models, bool active) {
    for (const eng::Ref<eng::SceneObject>& model : models)
        if (eng::SceneObject* m = model.Get()) m->SetActive(active);
}

// Element k of a list of pieces while it lives. Its handle is only asked
// whether it expired: a lock (what Ref::Get does) costs two atomic
// operations, hundreds of times a frame on a long leg.
eng::SplineAttachment* LivePiece(const std::vector<eng::Ref<eng::SplineAttachment>>& list,
                                 const std::vector<eng::SplineAttachment*>& pointers, std::size_t k) {
    // The expiry test has to come before the plain pointer is used, because that pointer does not
    // keep its piece in memory. IsAlive then drops a piece that is still in memory but no longer
    // alive.
    if (k >= pointers.size() || list[k].Weak().expired()) return nullptr;
    eng::SplineAttachment* a = pointers[k];
    return a && a->IsAlive() ? a : nullptr;
}

// Places both pieces of segment `index` (elements 2 index and 2 index + 1) at
// `t`, and lists them for this frame's placing.
void PlaceSegment(const std::vector<eng::Ref<eng::SplineAttachment>>& list,
                  const std::vector<eng::SplineAttachment*>& pointers, std::size_t index, float t,
                  std::vector<eng::SplineAttachment*>& placing) {
    // Index 3 covers elements 6 and 7. A dead piece is left out, and its partner on the other leg
    // is still placed.
    for (std::size_t k = 2 * index; k < 2 * index + 2 && k < list.size(); ++k)
        if (eng::SplineAttachment* a = LivePiece(list, pointers, k)) {
            // This sets the place along the spline; the piece itself moves when PlaceAll runs in
            // LateUpdate.
            a->t = t;
            placing.push_back(a);
        }
}

eng::Transform* TransformOf(const eng::Ref<eng::SceneObject>& object) {
    eng::SceneObject* o = object.Get();
    return o ? &o->GetTransform() : nullptr;
}

} // namespace

void CharacterSpline::DeclareFields(eng::FieldList<CharacterSpline>& f) {
    f.Add("gameParameter", &CharacterSpline::gameParameter);
    f.Add("animator", &CharacterSpline::animator);
    f.Add("splines", &CharacterSpline::splines);
    f.Add("legRoot", &CharacterSpline::legRoot);
    f.Add("hips", &CharacterSpline::hips);
    f.Add("knees", &CharacterSpline::knees);
    f.Add("feet", &CharacterSpline::feet);
    f.Add("thighTemplate", &CharacterSpline::thighTemplate);
    f.Add("calfTemplate", &CharacterSpline::calfTemplate);
    f.Add("footTemplate", &CharacterSpline::footTemplate);
    f.Add("kneeTemplate", &CharacterSpline::kneeTemplate);
    f.Add("bodyModel", &CharacterSpline::bodyModel);
    f.Add("kneesModel", &CharacterSpline::kneesModel);
    f.Add("feetModel", &CharacterSpline::feetModel);
    f.Add("kneeCaps", &CharacterSpline::kneeCaps);
    f.Add("hipScaleModifier", &CharacterSpline::hipScaleModifier);
    f.Add("thighDistanceModifier", &CharacterSpline::thighDistanceModifier);
    f.Add("kneeScaleModifier", &CharacterSpline::kneeScaleModifier);
    f.Add("calfDistanceModifier", &CharacterSpline::calfDistanceModifier);
    f.Add("bodyCrashEffect", &CharacterSpline::bodyCrashEffect);
}

eng::MeshRenderer* CharacterSpline::FirstThight() const {
    return firstThight.Get();
}

const GameParameter& CharacterSpline::Parameters() const {
    if (!gameParameter) throw eng::EngineError("the leg chain has no gameParameter");
    return *gameParameter;
}

void CharacterSpline::ReportOnce(const std::string& key, const std::string& message) {
    // The key alone decides, so a message whose numbers change from frame to frame is still logged
    // once. Tau and kappa share one key in RepositionLeg, so a bad spline length gives one report
    // for both.
    if (std::find(reported.begin(), reported.end(), key) != reported.end()) return;
    reported.push_back(key);
    eng::Log::Error("CharacterSpline '" + Object().Path() + "': " + message);
}

float CharacterSpline::Ratio(float numerator, float denominator, const char* what) {
    if (IsPositive(denominator)) return numerator / denominator;
    ReportOnce(what,
               eng::Format("{0} is {1}, not a positive length; its ratios count as 0", what, denominator));
    return 0.0f;
}

std::pair<eng::BezierSpline*, eng::BezierSpline*> CharacterSpline::LegSplines() const {
    eng::BezierSpline* first = splines.size() > 0 ? splines[0].Get() : nullptr;
    eng::BezierSpline* second = splines.size() > 1 ? splines[1].Get() : nullptr;
    if (!first || !second) throw eng::EngineError("the leg chain needs two leg splines");
    return {first, second};
}

namespace {
// Heights of piece templates measured so far, by template: a loaded
// template never changes, and every level's character measures the same two.
struct MeasuredPiece {
    // A weak pointer lets the template be unloaded while its height stays cached. If another
    // template is later loaded under the same path, the comparison in MeasurePiece fails and the
    // height is measured again.
    std::weak_ptr<const eng::Template> source;
    float height = 0.0f;
};
std::unordered_map<std::string, MeasuredPiece>& MeasuredPieces() {
    static std::unordered_map<std::string, MeasuredPiece> measured;
    return measured;
}
} // namespace

// The cache holds the height before the character's scale is applied, since characters of
// different scale share it. A cached height of 0.5 on a character with local y scale 2 gives a
// length of 1.
float CharacterSpline::MeasurePiece(const eng::TemplateRef& pieceTemplate, const char* what) const {
    const std::shared_ptr<eng::Template> source = pieceTemplate.Get();
    auto& measured = MeasuredPieces();
    if (source) {
        if (auto it = measured.find(pieceTemplate.Path());
            it != measured.end() && it->second.source.lock() == source)
            return it->second.height * GetTransform().LocalScale().y;
    }
    // The template's own bounds: an instance at the top of the scene, gone again at once.
    eng::SceneObject* probe = eng::Instantiate(pieceTemplate, nullptr);
    // Without a renderer the height stays 0. OnCreate's Ratio call then reports the length and
    // yields a scale of 0, and the pieces get no spacing along the spline.
    float height = 0.0f;
    if (auto* renderer = probe->GetComponentInChildren<eng::MeshRenderer>(true)) {
        // The piece's body: a bone piece's knobs reach into its neighbours.
        height = renderer->WorldBodyBounds().Size().y;
        // A failed measurement is not stored, so the next character tries again and logs the error
        // again.
        if (source) measured[pieceTemplate.Path()] = {source, height};
    } else {
        eng::Log::Error(eng::Format("CharacterSpline '{0}': the {1} template \"{2}\" has no mesh renderer",
                                    Object().Path(), what, pieceTemplate.Path()));
    }
    eng::Engine::DestroyImmediate(probe);
    return height * GetTransform().LocalScale().y;
}

// The order matters: piece lengths are needed for the two ratios, and the ratios for ScaleLeg. The
// bone distances must also be read before ScaleLeg, because it changes the hip and knee scales and
// with them the rest pose being measured.
void CharacterSpline::OnCreate() {
    // Room for the pieces of a long run, so that growing legs allocate nothing.
    for (auto* list : {&thighs, &calves})
        list->reserve(ReservedPieces);
    for (auto* list : {&thighPointers, &calfPointers})
        list->reserve(ReservedPieces);
    // Thighs and calves of both legs share this one list, hence twice the room of a single kind.
    placing.reserve(2 * ReservedPieces);
    thighLength = MeasurePiece(thighTemplate, "thigh");
    calfLength = MeasurePiece(calfTemplate, "calf");
    eng::Transform* hip = TransformOf(hips.empty() ? nullptr : hips[0]);
    eng::Transform* knee = TransformOf(knees.empty() ? nullptr : knees[0]);
    eng::Transform* foot = TransformOf(feet.empty() ? nullptr : feet[0]);
    if (!hip || !knee || !foot) throw eng::EngineError("the leg chain needs hip, knee and foot bones");
    // A hip to knee distance of 0.4 with a thigh piece 0.5 long gives a thighScale of 0.8.
    thighScale = Ratio(glm::distance(hip->Position(), knee->Position()), thighLength, "thighLength");
    calfScale = Ratio(glm::distance(knee->Position(), foot->Position()), calfLength, "calfLength");
    ScaleLeg();
    RepositionLeg();
}

void CharacterSpline::Update() {
    RepositionLeg();
}

void CharacterSpline::LateUpdate() {
    // The list is this frame's (a piece destroyed in an earlier frame is gone from memory).
    if (placingFrame != eng::Time::FrameCount()) RepositionLeg();
    // The pieces have placeEachFrame switched off, so they rely on this call to follow the legs.
    // Adding or removing segments after Update is covered too, as both end in RepositionLeg, which
    // rebuilds the list.
    eng::SplineAttachment::PlaceAll(placing);
}

// Depends on the segment counts and the ratios from OnCreate, not on the current pose, so it runs
// when the counts change and not every frame.
void CharacterSpline::ScaleLeg() {
    const GameParameter& p = Parameters();
    const float a = p.AnimationSpeedReductionModifier;
    const float segments = static_cast<float>(SegmentCount());
    // With a = 0.1, six segments give 1 - (3 - 1) x 0.1 = 0.8 of RunSpeed. From 20 segments on the
    // result stays at the floor of 0.1, so the animation never slows further. Below two segments
    // the factor rises above 1.
    if (eng::Animator* anim = animator.Get())
        anim->speed = std::max(1.0f - (segments * 0.5f - 1.0f) * a, a) * p.RunSpeed;

    // The count minus one makes a single thigh the neutral case. With a modifier of 1 and a
    // thighScale of 0.4, no thighs give 0.6, one gives 1 and three give 1.8. The empty leg is
    // therefore the case that can reach zero or below.
    const float hipScale = 1.0f + hipScaleModifier * thighScale * static_cast<float>(ThighsCount() - 1);
    float kneeScale = 1.0f + kneeScaleModifier * calfScale * static_cast<float>(CalvesCount() - 1);
    // The knee inherits the hip's scale; dividing undoes it, when there is one to undo.
    kneeScale = IsPositive(hipScale) ? kneeScale / hipScale : kneeScale;
    if (!IsPositive(hipScale))
        ReportOnce(
            "hipScale",
            eng::Format("the hip scale is {0}; hipScaleModifier x thighScale must stay below 1", hipScale));
    SetUniformScale(hips, hipScale);
    SetUniformScale(knees, kneeScale);
}

// Computes a spline parameter for each segment from the hip down and rebuilds `placing`. It moves
// no piece itself, so it may run several times in a frame; the last result counts.
void CharacterSpline::RepositionLeg() {
    const int thighCount = ThighsCount();
    const int calfCount = CalvesCount();
    // The renderer is looked up when the first thigh appears and dropped when the last one goes,
    // so FirstThight() does not search for it on each call.
    if (firstThight && thighCount == 0) {
        firstThight.Reset();
    } else if (!firstThight && thighCount >= 1) {
        eng::SplineAttachment* first = thighs[0].Get();
        firstThight.Reset(first ? first->Object().GetComponent<eng::MeshRenderer>() : nullptr);
    }

    // The length is read anew each time because the animated bones stretch the spline. Both legs
    // use the same parameters, taken from the first spline. With no spline the length is 0, and
    // Ratio turns both steps into 0.
    eng::BezierSpline* leg = splines.empty() ? nullptr : splines[0].Get();
    const float length = leg ? leg->Length() : 0.0f;
    const float tau = Ratio(thighLength, length, "the leg spline length");
    const float kappa = Ratio(calfLength, length, "the leg spline length");

    placing.clear();
    placingFrame = eng::Time::FrameCount();
    // A piece is placed by its middle, so the first one lies half a piece below the hip. This
    // start value also serves when there are no thighs, which puts the knee at one tau.
    float lastThigh = tau * 0.5f;
    for (int i = 0; i < thighCount; ++i) {
        // With tau 0.2 and a distance modifier of 0.75, thigh 0 lies at 0.1 and thigh 1 at 0.25.
        // The knee then follows at 0.35.
        lastThigh = tau * 0.5f + static_cast<float>(i) * tau * thighDistanceModifier;
        PlaceSegment(thighs, thighPointers, static_cast<std::size_t>(i), lastThigh, placing);
    }
    const float kneeT = lastThigh + tau * 0.5f;
    for (const eng::Ref<eng::SplineAttachment>& cap : kneeCaps)
        if (eng::SplineAttachment* c = cap.Get()) c->t = kneeT;
    // One segment is a lone thigh; the first calf comes with the second segment, and with it the
    // knee and foot.
    const bool legsShown = SegmentCount() > 1;
    SetActiveAll(kneesModel, legsShown);
    for (int j = 0; j < calfCount; ++j) {
        // Counting from the knee puts the newest calf right below it and pushes older ones towards
        // the foot. With the knee at 0.35, kappa 0.2, a modifier of 1 and two calves, calf 1 lies
        // at 0.45 and calf 0 at 0.65.
        const int fromKnee = calfCount - 1 - j;
        const float t = kneeT + kappa * 0.5f + static_cast<float>(fromKnee) * kappa * calfDistanceModifier;
        PlaceSegment(calves, calfPointers, static_cast<std::size_t>(j), t, placing);
    }
    SetActiveAll(feetModel, legsShown);
}

void CharacterSpline::AddSegment() {
    // Equal counts add a thigh and one thigh more adds a calf. RemoveSegments makes the mirrored
    // choice, so the thighs number the same as the calves or one more.
    if (CalvesCount() < ThighsCount())
        AddCalf();
    else
        AddThigh();
    ScaleLeg();
    RepositionLeg();
}

void CharacterSpline::AddThigh() {
    // The splines are fetched before a piece is taken, so a missing spline throws while the lists
    // are still unchanged.
    auto [left, right] = LegSplines();
    for (eng::BezierSpline* leg : {left, right}) {
        eng::SplineAttachment* piece = AddSegment(thighTemplate, *leg);
        thighs.emplace_back(piece);
        // The pointer goes in together with the handle, since LivePiece uses one index for both
        // lists.
        thighPointers.push_back(piece);
    }
}

void CharacterSpline::AddCalf() {
    auto [left, right] = LegSplines();
    for (eng::BezierSpline* leg : {left, right}) {
        eng::SplineAttachment* piece = AddSegment(calfTemplate, *leg);
        calves.emplace_back(piece);
        calfPointers.push_back(piece);
    }
}

eng::SplineAttachment* CharacterSpline::AddSegment(const eng::TemplateRef& pieceTemplate,
                                                   eng::BezierSpline& spline) {
    eng::Transform* parent = TransformOf(legRoot);
    if (!parent) throw eng::EngineError("the leg chain has no legRoot");
    eng::SceneObject* piece = LegPiecePool::Get().Take(pieceTemplate, parent);
    // On the leg a piece touches nothing (its collider is off): its body
    // joins the physics only when the piece is thrown, so that the physics
    // step does not follow every piece of a long leg.
    if (auto* body = piece->GetComponent<eng::RigidBody>()) body->SetEnabled(false);
    // A piece used before still has the attachment it had then.
    auto* attachment = piece->GetComponent<eng::SplineAttachment>();
    if (!attachment) attachment = piece->AddComponent<eng::SplineAttachment>();
    // Remove and Dead switch the attachment off before throwing a piece, so a reused one has to be
    // switched on again.
    attachment->SetEnabled(true);
    attachment->placeEachFrame = false; // LateUpdate places all pieces at once
    attachment->rotationOffset = PieceRotationOffset;
    attachment->spline.Reset(&spline);
    if (Segment* segment = piece->GetComponent<Segment>())
        segment->PlaySpawnEffect();
    else
        ReportOnce("segment", "the piece template \"" + pieceTemplate.Path() + "\" has no Game::Segment");
    return attachment;
}

void CharacterSpline::RemoveSegments(int count) {
    Sound::Play(Sound::Se::bone_broken);
    const int available = SegmentCount();
    if (count < 0 || count > available) {
        eng::Log::Error(eng::Format("CharacterSpline '{0}': cannot remove {1} segments of {2}; removing {3}",
                                    Object().Path(), count, available, std::clamp(count, 0, available)));
        // After clamping, the loop cannot run past the last segment. A negative count removes
        // nothing, but the sound has already played.
        count = std::clamp(count, 0, available);
    }
    for (int i = 0; i < count; ++i) {
        // From three thighs and two calves per leg, removing two segments takes a thigh pair and
        // then a calf pair, leaving two and one.
        const bool thigh = ThighsCount() > CalvesCount();
        // One segment is two list elements, one per leg, so the same list is shortened twice.
        Remove(thigh ? thighs : calves, thigh ? thighPointers : calfPointers);
        Remove(thigh ? thighs : calves, thigh ? thighPointers : calfPointers);
    }
    ScaleLeg();
    RepositionLeg();
}

void CharacterSpline::Remove(std::vector<eng::Ref<eng::SplineAttachment>>& list,
                             std::vector<eng::SplineAttachment*>& pointers) {
    if (list.empty()) return;
    eng::SplineAttachment* attachment = list.back().Get();
    list.pop_back();
    // Both lists shrink even when the piece itself is gone; otherwise the handles and pointers
    // would no longer match.
    pointers.pop_back();
    if (!attachment) return;
    // Switched off before the throw, so that the attachment no longer ties the flying piece to the
    // spline.
    attachment->SetEnabled(false);
    RemoveSegment(attachment->Object());
}

void CharacterSpline::RemoveSegment(eng::SceneObject& g) {
    // Under the character's parent the piece stops moving with the character, and keeping the
    // world pose lets it start from where it was on the leg.
    g.GetTransform().SetParent(GetTransform().Parent(), true);
    if (auto* box = g.GetComponent<eng::BoxCollider>()) box->SetEnabled(true);
    if (auto* body = g.GetComponent<eng::RigidBody>()) {
        // AddSegment had switched the body off. It must be enabled and dynamic before ThrowOff for
        // the throw to move it.
        body->SetEnabled(true);
        body->isKinematic = false;
        eng::ThrowOff(*body);
    } else {
        ReportOnce("rigidbody", "a thrown piece \"" + g.Name() + "\" has no rigid body; it only drops away");
    }
    // Reached with or without a rigid body, so a piece that could not be thrown is also returned
    // in the end.
    LegPiecePool::Get().GiveBack(g, ThrownLifetime);
}

void CharacterSpline::Stop() {
    if (eng::Animator* anim = animator.Get()) anim->SetEnabled(false);
}

// The lists are walked without changing them and emptied afterwards. With the counts at 0, the
// next RepositionLeg also hides the knee and foot models.
void CharacterSpline::Dead() {
    Sound::Play(Sound::Se::bone_broken);
    Stop();
    for (const eng::Ref<eng::SplineAttachment>& thigh : thighs)
        if (eng::SplineAttachment* a = thigh.Get()) {
            a->SetEnabled(false);
            RemoveSegment(a->Object());
        }
    for (const eng::Ref<eng::SplineAttachment>& calf : calves)
        if (eng::SplineAttachment* a = calf.Get()) {
            a->SetEnabled(false);
            RemoveSegment(a->Object());
        }
    thighs.clear();
    calves.clear();
    thighPointers.clear();
    calfPointers.clear();
    // LateUpdate may still run this frame with a list it takes as current. Leaving the thrown
    // pieces in it would put them back on the spline.
    placing.clear();

    const eng::Ref<eng::SceneObject> none;
    // A model missing from the list is passed as an empty reference, which CreateDummy reports and
    // skips.
    CreateDummy(kneeTemplate, kneesModel.size() > 0 ? kneesModel[0] : none);
    CreateDummy(kneeTemplate, kneesModel.size() > 1 ? kneesModel[1] : none);
    CreateDummy(footTemplate, feetModel.size() > 0 ? feetModel[0] : none);
    CreateDummy(footTemplate, feetModel.size() > 1 ? feetModel[1] : none);

    if (BodyCrashEffect* crash = bodyCrashEffect.Get())
        crash->Explode(GetTransform().Parent());
    else
        ReportOnce("crash", "no bodyCrashEffect: the body parts are not thrown");
    // Hidden at the end, after the loose parts that replace it have been released.
    if (eng::SceneObject* body = bodyModel.Get()) body->SetActive(false);
}

void CharacterSpline::CreateDummy(const eng::TemplateRef& pieceTemplate,
                                  const eng::Ref<eng::SceneObject>& real) {
    eng::SceneObject* model = real.Get();
    if (!model) {
        ReportOnce("dummy", "a knee or foot model is missing; its loose piece is not thrown");
        return;
    }
    eng::SceneObject* dummy = nullptr;
    try {
        dummy = LegPiecePool::Get().Take(pieceTemplate, GetTransform().Parent());
    } catch (const eng::EngineError& error) {
        // The crash goes on without this piece.
        ReportOnce("dummy template " + pieceTemplate.Path(), error.what());
        return;
    }
    const eng::Transform& from = model->GetTransform();
    eng::Transform& to = dummy->GetTransform();
    to.SetPosition(from.Position());
    to.SetRotation(from.Rotation());
    // The copy hangs under the character's parent, so the character's own scale has to be
    // multiplied in. A model scale of 1.2 on a character of scale 0.5 gives 0.6.
    to.SetLocalScale(from.LocalScale() * GetTransform().LocalScale().y);
    // From here the copy is treated like a leg piece: thrown, then given back to the pool after
    // ThrownLifetime.
    RemoveSegment(*dummy);
}

} // namespace Game
