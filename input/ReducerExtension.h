#pragma once
// Lets a state live as a stream: a stream of state changes folded into the
// stream of the states they produce.

#include "input/Reducer.h"

#include "engine/rx/Observable.h"

#include <type_traits>
#include <utility>

namespace Zu::Reactive {

class ReducerExtension {
public:
    ReducerExtension() = delete;

    // For each reducer that arrives the state becomes reducer(state) and is
    // published; `initial` itself is not. Each subscriber starts again from
    // `initial`.
    template <class T>
    [[nodiscard]] static eng::rx::Observable<T> Reduce(const eng::rx::Observable<Reducer<T>>& reducerStream,
                                                       std::type_identity_t<T> initial) {
        return reducerStream.Scan(std::move(initial), &Apply<T>);
    }

private:
    // The one accumulator shared by every Reduce of the same element type.
    template <class T> static T Apply(const T& state, const Reducer<T>& reducer) { return reducer(state); }
};

} // namespace Zu::Reactive
