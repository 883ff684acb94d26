#pragma once
// The read-only view of a ReactiveProperty: its current value, and a stream
// that delivers the current value at subscription and then every change.
// Cheap to copy; stays valid (with its last value) after the property is gone.

#include "engine/rx/Observable.h"
#include "engine/rx/ValueState.h"

#include <memory>
#include <utility>

namespace eng::rx {

template <class T> class ReadOnlyReactiveProperty : public Observable<T> {
public:
    explicit ReadOnlyReactiveProperty(std::shared_ptr<detail::ValueState<T>> state)
        : Observable<T>(detail::MakeReplayingObservable(state)), m_state(std::move(state)) {}

    [[nodiscard]] const T& Value() const { return m_state->value; }

private:
    std::shared_ptr<const detail::ValueState<T>> m_state;
};

} // namespace eng::rx
