#pragma once
// A read-only view of a stream: cheap to copy, every copy shares the source.
// Subscribing returns a Disposable; the caller keeps it (usually in its
// component's CompositeDisposable) and disposing it ends the subscription.
//
// Operators chain as methods: stream.Where(f).Select(g).Subscribe(h). Each
// subscription to an operator chain subscribes to its sources anew and keeps
// its own operator state (counters, latest values, buffers); use
// Publish().RefCount() (or Share()) to share one upstream subscription.
// A default-constructed Observable never publishes.

#include "engine/rx/Disposable.h"
#include "engine/rx/ErrorHandler.h"
#include "engine/rx/Observer.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng::rx {

template <class T> class ConnectableObservable;

// Game time in seconds, read by time-based operators (the engine passes its clock).
using Clock = std::function<double()>;

namespace detail {

// Accepts handlers taking the value, or nothing (handy for Unit streams).
template <class T, class F> std::function<void(const T&)> MakeOnNext(F handler) {
    if constexpr (std::is_invocable_v<F&, const T&>) {
        return handler;
    } else {
        static_assert(std::is_invocable_v<F&>, "a stream handler takes the value or nothing");
        return [handler = std::move(handler)](const T&) mutable { handler(); };
    }
}

} // namespace detail

template <class T> class Observable {
public:
    using ValueType = T;
    using SubscribeFunction = std::function<Disposable(Observer<T>)>;

    Observable() = default;

    // Builds a stream from what it does for each new subscriber.
    template <class F> static Observable Create(F subscribe) {
        Observable result;
        result.m_subscribe = std::make_shared<const SubscribeFunction>(std::move(subscribe));
        return result;
    }

    Disposable Subscribe(Observer<T> observer) const {
        if (!m_subscribe) return {};
        if (!observer.onNext) observer.onNext = [](const T&) {};
        return (*m_subscribe)(std::move(observer));
    }

    template <class OnNext>
    requires(!std::same_as<std::decay_t<OnNext>, Observer<T>>) Disposable Subscribe(OnNext onNext)
    const { return Subscribe(Observer<T>{detail::MakeOnNext<T>(std::move(onNext)), nullptr}); }

    template <class OnNext, class OnCompleted>
    Disposable Subscribe(OnNext onNext, OnCompleted onCompleted) const {
        return Subscribe(Observer<T>{detail::MakeOnNext<T>(std::move(onNext)),
                                     std::function<void()>(std::move(onCompleted))});
    }

    // Values for which pred(value) is true.
    template <class Pred> Observable<T> Where(Pred pred) const;

    // f(value) for each value.
    template <class F> auto Select(F f) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>>;

    // This stream's values and those of the others, as they come; ends when all have ended.
    template <class... Others> Observable<T> Merge(const Others&... others) const;

    // The running state: state = f(state, value), starting from seed; publishes
    // each new state (not the seed).
    template <class A, class F> Observable<A> Scan(A seed, F f) const;

    // Collects values and publishes them as one vector each time `closing`
    // publishes (an empty vector when nothing came); when either stream ends,
    // publishes what was collected and ends.
    template <class U> Observable<std::vector<T>> Buffer(Observable<U> closing) const;

    // Passes a value only when at least `seconds` have passed on `clock` since the
    // last value it passed; the first value always passes. (Leading-edge
    // throttle: there is no timer here, so nothing is published later.)
    Observable<T> Throttle(double seconds, Clock clock) const;

    // combine(value, latest) for each value of this stream, with the most recent
    // value of `other`; values that come before `other` has published are dropped.
    template <class U, class F>
    auto WithLatestFrom(Observable<U> other, F combine) const
        -> Observable<std::decay_t<std::invoke_result_t<F&, const T&, const U&>>>;

    Observable<T> Skip(std::size_t count) const;
    // The first `count` values, then ends (and drops its upstream subscription).
    Observable<T> Take(std::size_t count) const;
    Observable<T> First() const { return Take(1); }
    // Drops values equal to the one published just before.
    Observable<T> DistinctUntilChanged() const;
    // Publishes `value` to each new subscriber, then this stream's values.
    Observable<T> StartWith(T value) const;

    // A stream that shares one subscription to this one among its subscribers.
    ConnectableObservable<T> Publish() const;
    // Publish().RefCount(): subscribes upstream with the first subscriber and
    // drops it with the last.
    Observable<T> Share() const;

private:
    std::shared_ptr<const SubscribeFunction> m_subscribe;
};

// All values of all sources, as they come; ends when all have ended.
template <class T> Observable<T> Merge(std::vector<Observable<T>> sources);

} // namespace eng::rx

#include "engine/rx/ConnectableObservable.h"
#include "engine/rx/ObservableOperators.h"
