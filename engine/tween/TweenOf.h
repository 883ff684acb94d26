#pragma once
// The settings of Tween again, returning the concrete tween type so that a
// chain of settings keeps the type's own ones in reach:
//   TweenScale(t, Vec3(1), 0.25f)->From(Vec3(0.001f)).SetEase(Ease::OutBack).OnComplete(...);

#include "engine/tween/Tween.h"

namespace eng {

template <class Self> class TweenOf : public Tween {
public:
    Self& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
    Self& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Chain(Tween::SetLoops(loops, type));
    }
    Self& SetUnscaledTime(bool unscaled) { return Chain(Tween::SetUnscaledTime(unscaled)); }
    Self& SetTarget(SceneObject* object) { return Chain(Tween::SetTarget(object)); }
    Self& SetTarget(Component* component) { return Chain(Tween::SetTarget(component)); }
    Self& OnComplete(std::function<void()> callback) { return Chain(Tween::OnComplete(std::move(callback))); }
    Self& OnUpdate(std::function<void()> callback) { return Chain(Tween::OnUpdate(std::move(callback))); }

protected:
    explicit TweenOf(float duration) : Tween(duration) {}

private:
    Self& Chain(Tween&) { return static_cast<Self&>(*this); }
};

} // namespace eng
