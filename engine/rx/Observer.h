#pragma once
// What a subscriber hands to a stream: a value callback and, optionally, an
// end callback (empty when the subscriber does not care).

#include <functional>

namespace eng::rx {

template <class T> struct Observer {
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;
};

namespace detail {

inline void CallCompleted(const std::function<void()>& onCompleted) {
    if (onCompleted) onCompleted();
}

} // namespace detail
} // namespace eng::rx
