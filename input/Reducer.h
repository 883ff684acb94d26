#pragma once
// A state change as a value: takes the current state and returns the next.

#include <functional>

namespace Zu::Reactive {

template <class T> using Reducer = std::function<T(const T& state)>;

} // namespace Zu::Reactive
