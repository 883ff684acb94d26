#include "engine/tween/Tweens.h"

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace eng {
namespace {

// A transform's value through its object, so that a destroyed object is never touched.
template <class Get, class Set>
std::shared_ptr<Vec3Tween> TransformTween(Transform& transform, const Vec3& end, float duration, Get get,
                                          Set set) {
    Ref<SceneObject> object(&transform.Object());
    auto tween = std::make_shared<Vec3Tween>(
        [object, get]() -> Vec3 {
            SceneObject* o = object.Get();
            return o ? get(o->GetTransform()) : Vec3(0);
        },
        [object, set](const Vec3& v) {
            if (SceneObject* o = object.Get()) set(o->GetTransform(), v);
        },
        end, duration);
    tween->SetTarget(&transform.Object());
    TweenSystem::Get().Add(tween);
    return tween;
}

} // namespace

std::shared_ptr<Vec3Tween> TweenScale(Transform& transform, const Vec3& endScale, float duration) {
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
    auto tween = std::make_shared<FloatTween>(
        std::move(getter),
        [set = std::move(setter)](const float& v) {
            if (set) set(v);
        },
        endValue, duration);
    TweenSystem::Get().Add(tween);
    return tween;
}

std::shared_ptr<FloatTween> TweenFade(std::function<float()> getter, std::function<void(float)> setter,
                                      float endAlpha, float duration) {
    return TweenFloat(
        std::move(getter),
        [set = std::move(setter)](float alpha) {
            if (set) set(std::clamp(alpha, 0.0f, 1.0f));
        },
        endAlpha, duration);
}

std::shared_ptr<ShakeTween> ShakePosition(Transform& transform, float duration, const Vec3& strength,
                                          int vibrato, float randomness, bool snapping, bool fadeOut) {
    ShakeSettings settings;
    settings.duration = duration;
    settings.strength = strength;
    settings.vibrato = vibrato;
    settings.randomness = randomness;
    settings.snapping = snapping;
    settings.fadeOut = fadeOut;
    auto tween = std::make_shared<ShakeTween>(transform, settings);
    TweenSystem::Get().Add(tween);
    return tween;
}

std::shared_ptr<ShakeTween> ShakePosition(Transform& transform, float duration, float strength, int vibrato,
                                          float randomness, bool snapping, bool fadeOut) {
    return ShakePosition(transform, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

std::shared_ptr<Sequence> MakeSequence() {
    auto sequence = std::make_shared<Sequence>();
    TweenSystem::Get().Add(sequence);
    return sequence;
}

int CompleteTweens(const SceneObject& target) {
    return TweenSystem::Get().CompleteAll(target);
}
int CompleteTweens(const Transform& target) {
    return TweenSystem::Get().CompleteAll(target.Object());
}
int CompleteTweens(const Component& target) {
    return TweenSystem::Get().CompleteAll(target);
}
int KillTweens(const SceneObject& target) {
    return TweenSystem::Get().KillAll(target);
}
int KillTweens(const Transform& target) {
    return TweenSystem::Get().KillAll(target.Object());
}
int KillTweens(const Component& target) {
    return TweenSystem::Get().KillAll(target);
}

} // namespace eng
