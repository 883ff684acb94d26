#pragma once
// The shared state of a stream that holds a current value (behaviour subject,
// reactive property): the value and the subscriber list.

#include "engine/rx/Observable.h"
#include "engine/rx/SubjectCore.h"

#include <memory>
#include <utility>

namespace eng::rx::detail {

template <class T> struct ValueState {
    explicit ValueState(T initial) : value(std::move(initial)) {}

    T value;
    std::shared_ptr<SubjectCore<T>> core = std::make_shared<SubjectCore<T>>();
};

// A view that delivers the current value to each new subscriber, then the changes.
template <class T> Observable<T> MakeReplayingObservable(std::shared_ptr<ValueState<T>> state) {
    return Observable<T>::Create([state = std::move(state)](Observer<T> observer) {
        // A copy, so a handler that changes the value does not change its argument.
        const T current = state->value;
        return state->core->Subscribe(std::move(observer), &current);
    });
}

} // namespace eng::rx::detail
