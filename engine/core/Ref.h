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
    Ref(const Ref<U>& other) : m_weak(other.Weak()) {}

    // The target, or null when it was never set or has been destroyed.
    [[nodiscard]] T* Get() const {
        if (m_weak.expired()) return nullptr;
        T* raw = m_weak.lock().get();
        return (raw && raw->IsAlive()) ? raw : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset(T* target = nullptr) {
        if (target == nullptr) {
            m_weak.reset();
            return;
        }
        m_weak = std::static_pointer_cast<T>(target->SharedFromThisBase());
    }
    [[nodiscard]] const std::weak_ptr<T>& Weak() const { return m_weak; }

private:
    std::weak_ptr<T> m_weak;
};

} // namespace eng
