/*
 * Builds the concrete tweens, queues each one in the TweenSystem and returns it, so the caller can
 * still change its settings before the first step. Transform tweens go through TransformTween,
 * which binds them to the object, and float tweens through MakeFloatTween, which leaves them
 * unbound. Both kinds override Read and Write of ValueTween, whose OnStart and ApplyProgress call
 * them. The functions at the end complete or kill tweens by target.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/BlockPool.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace eng {
namespace {

// A transform's value through its object, so that a destroyed object is
// never touched. Reads and writes through plain functions: nothing to
// allocate beyond the (pooled) tween itself.
class TransformValueTween final : public Vec3Tween {
public:
    using Get = Vec3 (*)(const Transform&);
    using Set = void (*)(Transform&, const Vec3&);

    // The base class gets empty functions, because Read and Write below replace their use.
    TransformValueTween(Transform& transform, const Vec3& end, float duration, Get get, Set set)
        : Vec3Tween({}, {}, end, duration), m_object(&transform.Object()), m_get(get), m_set(set) {}

protected:
    bool Read(Vec3& value) override {
        SceneObject* o = m_object.Get();
        // A destroyed object reads as 0 and still counts as a successful read.
        value = o ? m_get(o->GetTransform()) : Vec3(0);
        return true;
    }
    void Write(const Vec3& value) override {
        // The check is needed even though StepTweens kills tweens whose target is gone: From() and
        // Complete() can reach this between steps.
        if (SceneObject* o = m_object.Get()) m_set(o->GetTransform(), value);
    }

private:
    Ref<SceneObject> m_object;
    Get m_get;
    Set m_set;
};

// A float through a getter and a setter, the written values optionally kept
// within [0, 1] (alphas). Small callables (a captured pointer) sit inside the
// functions, so such a tween allocates nothing beyond itself.
class FunctionFloatTween final : public FloatTween {
public:
    FunctionFloatTween(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration, bool clampToUnit)
        : FloatTween({}, {}, end, duration), m_get(std::move(getter)), m_set(std::move(setter)),
          m_clampToUnit(clampToUnit) {}

protected:
    bool Read(float& value) override {
        // OnStart ignores the result, so without a getter the start value keeps its initial 0
        // unless From() gave one.
        if (!m_get) return false;
        value = m_get();
        return true;
    }
    void Write(const float& value) override {
        // Only the written value is limited. Fading from 0 to 1 with an eased progress of 1.1
        // gives 1.1 and writes 1; the start and end values are left as given.
        if (m_set) m_set(m_clampToUnit ? std::clamp(value, 0.0f, 1.0f) : value);
    }

private:
    std::function<float()> m_get;
    std::function<void(float)> m_set;
    bool m_clampToUnit;
};

std::shared_ptr<Vec3Tween> TransformTween(Transform& transform, const Vec3& end, float duration,
                                          TransformValueTween::Get get, TransformValueTween::Set set) {
    std::shared_ptr<Vec3Tween> tween = MakePooled<TransformValueTween>(transform, end, duration, get, set);
    // Through this binding StepTweens kills the tween when the object is destroyed, and KillTweens
    // and CompleteTweens find it.
    tween->SetTarget(&transform.Object());
    TweenSystem::Get().Add(tween);
    return tween;
}

// No target is set, so the tween keeps calling its functions until it is done. A caller whose
// functions capture an object's pointer has to bind the tween with SetTarget.
std::shared_ptr<FloatTween> MakeFloatTween(std::function<float()> getter, std::function<void(float)> setter,
                                           float endValue, float duration, bool clampToUnit) {
    std::shared_ptr<FloatTween> tween =
        MakePooled<FunctionFloatTween>(std::move(getter), std::move(setter), endValue, duration, clampToUnit);
    TweenSystem::Get().Add(tween);
    return tween;
}

} // namespace

std::shared_ptr<Vec3Tween> TweenScale(Transform& transform, const Vec3& endScale, float duration) {
    // The lambdas capture nothing, which is what lets them convert to the plain function pointers
    // Get and Set.
    return TransformTween(
        transform, endScale, duration, [](const Transform& t) { return t.LocalScale(); },
        [](Transform& t, const Vec3& v) { t.SetLocalScale(v); });
}

std::shared_ptr<Vec3Tween> TweenLocalPosition(Transform& transform, const Vec3& endPosition, float duration) {
    return TransformTween(
        transform, endPosition, duration, [](const Transform& t) { return t.LocalPosition(); },
        [](Transform& t, const Vec3& v) { t.SetLocalPosition(v); });
}

std::shared_ptr<FloatTween> TweenFloat(std::function<float()> getter, std::function<void(float)> setter,
                                       float endValue, float duration) {
    return MakeFloatTween(std::move(getter), std::move(setter), endValue, duration, false);
}

std::shared_ptr<FloatTween> TweenFade(std::function<float()> getter, std::function<void(float)> setter,
                                      float endAlpha, float duration) {
    return MakeFloatTween(std::move(getter), std::move(setter), endAlpha, duration, true);
}

std::shared_ptr<ShakeTween> ShakePosition(Transform& transform, float duration, const Vec3& strength,
                                          int vibrato, float randomness, bool snapping, bool fadeOut) {
    // The settings are passed on as given; no range is checked here.
    ShakeSettings settings;
    settings.duration = duration;
    settings.strength = strength;
    settings.vibrato = vibrato;
    settings.randomness = randomness;
    settings.snapping = snapping;
    settings.fadeOut = fadeOut;
    auto tween = MakePooled<ShakeTween>(transform, settings);
    TweenSystem::Get().Add(tween);
    return tween;
}

std::shared_ptr<ShakeTween> ShakePosition(Transform& transform, float duration, float strength, int vibrato,
                                          float randomness, bool snapping, bool fadeOut) {
    // Wrapping the strength in a Vec3 selects the overload above and shakes all axes alike: 0.3
    // becomes (0.3, 0.3, 0.3).
    return ShakePosition(transform, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

std::shared_ptr<Sequence> MakeSequence() {
    auto sequence = MakePooled<Sequence>();
    // Add only queues the sequence, so the caller can fill it before the next StepTweens reaches
    // it.
    TweenSystem::Get().Add(sequence);
    return sequence;
}

int CompleteTweens(const SceneObject& target) {
    return TweenSystem::Get().CompleteAll(target);
}
int CompleteTweens(const Transform& target) {
    // Goes through the object because TransformTween binds to the object; the transform's own
    // address would not match those tweens.
    return TweenSystem::Get().CompleteAll(target.Object());
}
int CompleteTweens(const Component& target) {
    return TweenSystem::Get().CompleteAll(target);
}
int KillTweens(const SceneObject& target) {
    // Leaves `complete` at false, so neither the end value nor OnComplete is applied.
    return TweenSystem::Get().KillAll(target);
}
int KillTweens(const Transform& target) {
    return TweenSystem::Get().KillAll(target.Object());
}
int KillTweens(const Component& target) {
    return TweenSystem::Get().KillAll(target);
}

} // namespace eng
