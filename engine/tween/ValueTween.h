#pragma once
// A tween of a value read and written through functions: floats (a glow
// intensity, a canvas group's alpha), vectors (a scale, a position) and
// colours. The start value is read when the tween starts, unless From()
// gave one.

#include "engine/core/MathUtil.h"
#include "engine/tween/TweenOf.h"

#include <functional>
#include <utility>

namespace eng {

inline float TweenLerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec2 TweenLerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}
inline Vec3 TweenLerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
inline Vec4 TweenLerp(const Vec4& a, const Vec4& b, float t) {
    return a + (b - a) * t;
}
inline Color TweenLerp(const Color& a, const Color& b, float t) {
    return {TweenLerp(a.r, b.r, t), TweenLerp(a.g, b.g, t), TweenLerp(a.b, b.b, t), TweenLerp(a.a, b.a, t)};
}

template <class T> class ValueTween : public TweenOf<ValueTween<T>> {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Getter getter, Setter setter, const T& endValue, float duration)
        : TweenOf<ValueTween<T>>(duration), m_getter(std::move(getter)), m_setter(std::move(setter)),
          m_end(endValue) {}

    // Starts from `startValue` instead of the value at start, and applies it now.
    ValueTween& From(const T& startValue) {
        m_start = startValue;
        m_hasFrom = true;
        Write(m_start);
        return *this;
    }

    [[nodiscard]] const T& StartValue() const { return m_start; }
    [[nodiscard]] const T& EndValue() const { return m_end; }

protected:
    // Reads the value at start and writes each step's value: through the
    // functions given, unless a tween type reads and writes it itself.
    virtual bool Read(T& value) {
        if (!m_getter) return false;
        value = m_getter();
        return true;
    }
    virtual void Write(const T& value) {
        if (m_setter) m_setter(value);
    }

    void OnStart() override {
        if (!m_hasFrom) Read(m_start);
    }
    void ApplyProgress(float eased) override { Write(TweenLerp(m_start, m_end, eased)); }

private:
    Getter m_getter;
    Setter m_setter;
    T m_start{};
    T m_end{};
    bool m_hasFrom = false;
};

using FloatTween = ValueTween<float>;
using Vec3Tween = ValueTween<Vec3>;

} // namespace eng
