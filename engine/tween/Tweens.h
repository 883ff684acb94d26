#pragma once
// Making tweens. Each function creates a tween, hands it to the engine's
// TweenSystem and returns it for settings and waiting:
//
//   auto pop = eng::TweenScale(text, text.LocalScale(), 0.25f);
//   pop->From(eng::Vec3(0.001f)).SetEase(eng::Ease::OutBack);
//   co_await eng::WaitFor(pop);
//
// Tweens of a transform are bound to its object (they end when it is
// destroyed); tweens of values through functions are unbound until
// SetTarget binds them. Every tween runs on game time, with the default
// ease OutQuad (see Ease.h), once, without delay, unless set otherwise.

#include "engine/core/BlockPool.h"
#include "engine/core/MathUtil.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/ShakeTween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/ValueTween.h"

#include <functional>
#include <memory>

namespace eng {

class Component;
class SceneObject;
class Transform;

// The local scale from its value at start to `endScale`.
std::shared_ptr<Vec3Tween> TweenScale(Transform& transform, const Vec3& endScale, float duration);
// The local position from its value at start to `endPosition`.
std::shared_ptr<Vec3Tween> TweenLocalPosition(Transform& transform, const Vec3& endPosition, float duration);

// A float read by `getter` when the tween starts and written by `setter` every step.
std::shared_ptr<FloatTween> TweenFloat(std::function<float()> getter, std::function<void(float)> setter,
                                       float endValue, float duration);

// An alpha (a canvas group's, an image's): a float tween whose written values
// are kept within [0, 1] even when the ease overshoots.
std::shared_ptr<FloatTween> TweenFade(std::function<float()> getter, std::function<void(float)> setter,
                                      float endAlpha, float duration);

// Any value TweenLerp knows (float, Vec2, Vec3, Vec4, Color).
template <class T>
std::shared_ptr<ValueTween<T>> TweenValue(std::function<T()> getter, std::function<void(const T&)> setter,
                                          const T& endValue, float duration) {
    auto tween = MakePooled<ValueTween<T>>(std::move(getter), std::move(setter), endValue, duration);
    TweenSystem::Get().Add(tween);
    return tween;
}

// Shakes the local position (see ShakeTween.h).
std::shared_ptr<ShakeTween> ShakePosition(Transform& transform, float duration, const Vec3& strength,
                                          int vibrato = 10, float randomness = 90, bool snapping = false,
                                          bool fadeOut = true);
std::shared_ptr<ShakeTween> ShakePosition(Transform& transform, float duration, float strength,
                                          int vibrato = 10, float randomness = 90, bool snapping = false,
                                          bool fadeOut = true);

// An empty sequence (see Sequence.h).
std::shared_ptr<Sequence> MakeSequence();

// Completes every running tween bound to the object (a transform's tweens
// are bound to its object) or component; returns how many.
int CompleteTweens(const SceneObject& target);
int CompleteTweens(const Transform& target);
int CompleteTweens(const Component& target);
// Kills them instead, leaving every value where it is.
int KillTweens(const SceneObject& target);
int KillTweens(const Transform& target);
int KillTweens(const Component& target);

} // namespace eng
