#pragma once
// Weak handles to scene objects and components. A handle to something that
// has been destroyed reads as null instead of dangling.

#include <memory>

namespace eng {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_weak(other.Weak()), m_raw(other.Weak().expired() ? nullptr : other.Raw()) {}

    // The target, or null when it was never set or has been destroyed.
    // While the weak pointer has not expired the target's memory lives, so
    // the pointer kept beside it is read without locking (a lock costs two
    // atomic operations, and handles are read many times a frame).
    [[nodiscard]] T* Get() const {
        if (m_raw == nullptr || m_weak.expired()) return nullptr;
        return m_raw->IsAlive() ? m_raw : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset(T* target = nullptr) {
        if (target == nullptr) {
            m_weak.reset();
            m_raw = nullptr;
            return;
        }
        m_weak = std::static_pointer_cast<T>(target->SharedFromThisBase());
        m_raw = target;
    }
    [[nodiscard]] const std::weak_ptr<T>& Weak() const { return m_weak; }
    // The target as last set, valid only while Weak() has not expired.
    [[nodiscard]] T* Raw() const { return m_raw; }

private:
    std::weak_ptr<T> m_weak;
    T* m_raw = nullptr;
};

} // namespace eng
