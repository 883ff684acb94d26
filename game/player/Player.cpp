/*
 * Turns touch input, trigger contacts and level events into the character's position, its yaw and
 * the length of its legs. Touches move it sideways at once and set a yaw target, which the frame
 * step then smooths; contacts pay segments out of the leg chain and publish the result or end the
 * run. The touch handlers, the level streams and the frame step share one running flag, so nothing
 * steers or advances while it is off. Each frame measures the renderers first, then refits the
 * collider, then moves, because the height is worked out from the collider's new centre.
 */
#include "game/player/Player.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "game/common/ServiceLocator.h"
#include "game/level/Person.h"
#include "game/player/CharacterSpline.h"
#include "input/ITouchInputStreamService.h"
#include "sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Game {
namespace {

// Smoothing time of the body's height, in seconds.
constexpr float HeightSmoothTime = 0.1f;

} // namespace

void Player::DeclareFields(eng::FieldList<Player>& f) {
    f.Add("gameParameter", &Player::gameParameter);
    f.Add("characterSpline", &Player::characterSpline);
    f.Add("collider", &Player::collider);
    f.Add("head", &Player::head);
    f.Add("feet", &Player::feet);
}

// Throws when the parameters are unset, so callers can use the reference without a check. The
// frame step tests the pointer itself and reports instead, so it doesn't throw on every frame.
const GameParameter& Player::Parameters() const {
    if (!gameParameter) throw eng::EngineError("the player has no gameParameter");
    return *gameParameter;
}

CharacterSpline& Player::Legs() const {
    CharacterSpline* legs = characterSpline.Get();
    if (!legs) throw eng::EngineError("the player has no characterSpline");
    return *legs;
}

// The key alone decides whether a message was already logged: a later one under the same key is
// dropped even if its numbers differ. This keeps faults met on every frame or touch from flooding
// the log.
void Player::ReportOnce(const std::string& key, const std::string& message) {
    if (std::find(reported.begin(), reported.end(), key) != reported.end()) return;
    reported.push_back(key);
    eng::Log::Error("Player '" + Object().Path() + "': " + message);
}

void Player::OnCreate() {
    using Zu::Reactive::Input::ITouchInputStreamService;
    if (std::shared_ptr<ITouchInputStreamService> input =
            ServiceLocator::Resolve<ITouchInputStreamService>()) {
        // A press made before the run starts does not set onDrag, so holding that finger down
        // steers nothing until a new press.
        Own(input->TouchStartStream().Subscribe([this](const glm::vec2& p) {
            if (isMoving) OnTouchStart(p.x);
        }));
        Own(input->TouchPositionStream().Subscribe([this](const glm::vec2& p) {
            if (isMoving && onDrag) OnTouchPosition(p.x);
        }));
        // Not tied to isMoving, so a finger lifted after the run has stopped still ends the drag.
        Own(input->TouchEndStream().Subscribe([this](const glm::vec2&) { onDrag = false; }));
    } else {
        eng::Log::Warning(
            "Player: no ITouchInputStreamService is registered; the character cannot be steered");
    }
    if (eng::BoxCollider* box = collider.Get())
        Own(box->TriggerBeginStream().Subscribe([this](eng::Collider* other) {
            if (other) OnContact(*other);
        }));
    else
        ReportOnce("collider", "it has no collider; it meets nothing on the road");
}

void Player::InitializeStream(const eng::rx::Observable<Level*>& onLoadLevelStream,
                              const eng::rx::Observable<eng::rx::Unit>& onGameStartStream,
                              const eng::rx::Observable<eng::rx::Unit>& onLevelEndStream) {
    Own(onLoadLevelStream.Subscribe([this](Level*) {
        // Step costs are counted from this level, so with 0 the first climb of the new level is
        // paid in full from the ground.
        currentRoadHeight = 0;
        isMoving = false;
        GetTransform().SetPosition(eng::Vec3(0.0f));
    }));
    Own(onGameStartStream.Subscribe([this] { isMoving = true; }));
    Own(onLevelEndStream.Subscribe([this] {
        // Cleared before Legs(), which throws when there is no spline; the player has stopped by
        // then in either case.
        isMoving = false;
        Legs().Stop();
    }));
}

// --- steering ----------------------------------------------------------------

bool Player::ScreenFraction(float x, float& fraction) {
    const int width = eng::Screen::Width();
    if (width <= 0) {
        ReportOnce("screen", eng::Format("the screen is {0} pixels wide; touches cannot steer", width));
        return false;
    }
    fraction = x / static_cast<float>(width);
    return true;
}

// Stores the finger's and the character's positions together, so that later moves are measured
// from this pair and a press by itself shifts nothing.
void Player::OnTouchStart(float x) {
    float fraction = 0.0f;
    if (!ScreenFraction(x, fraction)) return;
    dragStartPos = fraction;
    charStartPos = currentPos;
    onDrag = true;
}

void Player::OnTouchPosition(float x) {
    float fraction = 0.0f;
    if (!ScreenFraction(x, fraction)) return;
    // Positive when the finger is left of where it started. The threshold is a fraction of the
    // screen width too: with 0.01, a drag from 0.500 to 0.505 is ignored.
    const float d = dragStartPos - fraction;
    if (std::fabs(d) > Parameters().MoveThreshold) Steer(d);
}

void Player::Steer(float d) {
    const GameParameter& p = Parameters();
    // Half the road less half a lane: 5 lanes of width 2 give 5 - 1 = 4, the centre of the
    // outermost lane.
    float limit = p.BlockSize * static_cast<float>(p.HorizontalBlockCount) * 0.5f - p.BlockSize * 0.5f;
    // Written as a negation so that NaN is caught as well; std::clamp needs its lower bound not
    // above its upper one.
    if (!(limit >= 0.0f)) {
        ReportOnce("lanes",
                   eng::Format("a road of {0} lanes of {1} has no lane centre to steer to; the character "
                               "stays on the axis",
                               p.HorizontalBlockCount, p.BlockSize));
        limit = 0.0f;
    }
    // Measured from the start of the drag, not added up per event. With a multiplier of 5, a start
    // at 1 and d = -0.2, the result is 1 + 1 = 2 before clamping.
    currentPos = std::clamp(charStartPos - p.InputMultiplier * d, -limit, limit);
    eng::Transform& transform = GetTransform();
    eng::Vec3 local = transform.LocalPosition();
    const float delta = currentPos - local.x;
    local.x = currentPos;
    transform.SetLocalPosition(local);
    // The yaw follows the sideways move of this one call, so a call that leaves x unchanged, such
    // as one held at the limit, turns the target back to straight ahead.
    yRotationTarget = delta > 0.0f ? p.RotateAngle : (delta < 0.0f ? -p.RotateAngle : 0.0f);
}

// --- contacts ----------------------------------------------------------------

void Player::OnContact(eng::Collider& other) {
    // A crashed character has nothing left to pay with or to grow.
    if (isCrashed) return;
    if (other.CompareTag("Food"))
        EatFood(other);
    else if (other.CompareTag("Block"))
        ClimbStep(other);
    else if (other.CompareTag("Person"))
        HitPerson(other);
}

void Player::EatFood(eng::Collider& food) {
    Sound::Play(Sound::Se::bone_get);
    eng::Engine::Destroy(&food.Object());
    CharacterSpline& legs = Legs();
    legs.AddSegment();
    foodEatenSubject.OnNext(legs.SegmentCount());
    foodEatenAtSubject.OnNext(food.GetTransform().TransformPoint(food.LocalCenter()));
}

void Player::ClimbStep(eng::Collider& step) {
    const eng::Transform* stepRoot = step.GetTransform().Parent();
    if (!stepRoot) {
        eng::Log::Error("Player '" + Object().Path() + "': a step collider '" + step.Object().Path() +
                        "' has no parent to read its height from");
        return;
    }
    // The step's root is scaled to its height level + 1.
    const std::optional<int> levels = eng::CheckedTruncToInt(stepRoot->LocalScale().y);
    if (!levels) {
        eng::Log::Error(
            eng::Format("Player '{0}': a step '{1}' has the vertical scale {2}, not a number of levels",
                        Object().Path(), stepRoot->Object().Path(), stepRoot->LocalScale().y));
        return;
    }
    // A root scaled to 3 stands for height 2. From road height 0 at 4 segments per level that
    // costs 8, so the legs need at least 9.
    const std::int64_t height = std::int64_t{*levels} - 1;
    const std::int64_t rise = height - currentRoadHeight;
    // Steps at or below the current level are free and leave currentRoadHeight as it is.
    if (rise <= 0) return;
    // In 64 bits: a rise below 2^31 times a 32-bit cost per level cannot overflow.
    const std::int64_t cost = std::int64_t{Parameters().BoneSegmentPerBlock} * rise;
    CharacterSpline& legs = Legs();
    // Equality crashes too, so a paid climb leaves at least one segment. A crash here publishes no
    // climb and keeps the old road height.
    if (legs.SegmentCount() <= cost) {
        Crash();
        return;
    }
    // cost < SegmentCount here, so it fits an int.
    legs.RemoveSegments(static_cast<int>(cost));
    currentRoadHeight = static_cast<int>(height);
    stepClimbedSubject.OnNext({currentRoadHeight, legs.SegmentCount()});
}

void Player::HitPerson(eng::Collider& other) {
    if (Person* person = other.Object().GetComponent<Person>())
        person->Hit();
    else
        eng::Log::Error("Player '" + Object().Path() + "': a collider tagged Person ('" +
                        other.Object().Path() + "') has no Game::Person");
    // The cost is charged even when the Person component was missing and only an error was logged.
    const int cost = Parameters().EnemySegment;
    CharacterSpline& legs = Legs();
    if (legs.SegmentCount() <= cost) {
        bystanderHitSubject.OnNext(legs.SegmentCount());
        Crash();
        return;
    }
    legs.RemoveSegments(cost);
    bystanderHitSubject.OnNext(legs.SegmentCount());
}

void Player::Crash() {
    // Set before the legs break and before DeadStream publishes, so a contact arriving during
    // either is already ignored.
    isCrashed = true;
    isMoving = false;
    try {
        // Legs() is inside the try as well, so a missing spline is logged and the crash is still
        // published.
        Legs().Dead();
    } catch (const std::exception& error) {
        // The level flow must still hear of the crash.
        eng::Log::Error("Player '" + Object().Path() + "': the legs could not break apart: " + error.what());
    }
    deadSubject.OnNext();
}

// --- every frame -------------------------------------------------------------

void Player::Update() {
    if (!isMoving) return;
    if (!head || !collider || !gameParameter) {
        ReportOnce("parts", "it needs a head renderer, a collider and a gameParameter to run");
        return;
    }
    const GameParameter& p = *gameParameter;
    eng::Transform& transform = GetTransform();

    // This order matters: FitCollider reads the bounds measured here, and the height target below
    // reads the centre FitCollider sets.
    FitBounds();
    FitCollider();

    // Forward: a fixed distance per frame along the world's forward axis.
    transform.SetPosition(transform.Position() + eng::Vec3(0.0f, 0.0f, 1.0f) * ForwardStepPerFrame(p));

    // Height: the bottom of the box on the road surface at the current level.
    const float scaleY = transform.LocalScale().y;
    // For a box 2 high with its centre 0.25 above the pivot, scale 1, blocks of 1 and road height
    // 2, the target is 1 - 0.25 + 2 = 2.75. The centre then lies at 3 and the bottom at 2.
    const float target = modelBounds.Size().y * 0.5f - collider->center.y * scaleY +
                         p.BlockSize * static_cast<float>(currentRoadHeight);
    eng::Vec3 local = transform.LocalPosition();
    bodyHeight = eng::SmoothDamp(local.y, target, yVelocityRef, HeightSmoothTime, eng::Time::DeltaTime());
    local.y = bodyHeight;
    transform.SetLocalPosition(local);

    // Yaw toward the steering target, keeping the other angles.
    yRotation = eng::SmoothDamp(yRotation, yRotationTarget, currentRotationVelocity, p.RotateTime,
                                eng::Time::DeltaTime());
    eng::Vec3 euler = transform.LocalEulerAngles();
    euler.y = yRotation;
    transform.SetLocalEulerAngles(euler);

    traveledDistanceSubject.OnNext(transform.Position().z);
}

// Starts afresh from the head each frame, so the box can shrink as well as grow. With no first
// foot, or with it switched off, the first thigh marks the lower end instead, if there is one.
void Player::FitBounds() {
    modelBounds = head->WorldBounds();
    if (feet.size() < 2)
        ReportOnce("feet",
                   eng::Format("it has {0} feet, 2 expected; the box uses those there are", feet.size()));
    eng::MeshRenderer* firstFoot = feet.empty() ? nullptr : feet[0].Get();
    if (firstFoot && firstFoot->Object().ActiveSelf()) {
        modelBounds.Encapsulate(firstFoot->WorldBounds());
        if (feet.size() > 1)
            if (eng::MeshRenderer* secondFoot = feet[1].Get())
                modelBounds.Encapsulate(secondFoot->WorldBounds());
    } else if (CharacterSpline* legs = characterSpline.Get()) {
        if (eng::MeshRenderer* thigh = legs->FirstThight()) modelBounds.Encapsulate(thigh->WorldBounds());
    }
}

void Player::FitCollider() {
    eng::BoxCollider& box = *collider;
    const eng::Transform& transform = GetTransform();
    const float scaleY = transform.LocalScale().y;
    // The height below is divided by this scale, so zero, infinity or NaN would spoil the
    // collider's size.
    if (scaleY == 0.0f || !std::isfinite(scaleY)) {
        ReportOnce("scale", eng::Format("its local y scale is {0}; the collider is not refitted", scaleY));
        return;
    }
    // The bounds are in world space and the collider's fields are local. The centre is converted
    // whole, but only the height is resized: 1.8 world units at scale 0.9 become 2, while width
    // and depth stay as set.
    box.center = transform.InverseTransformPoint(modelBounds.center);
    box.size.y = modelBounds.Size().y / scaleY;
}

} // namespace Game
