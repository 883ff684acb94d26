/*
 * Turns streams into other streams by wrapping the subscriber's callbacks. Calling an operator
 * only stores the source and its arguments in a new Observable; subscribing then runs up the chain
 * to the sources, and values come back down it through nested onNext calls. Changed state is
 * stored before a value goes downstream, because a handler may publish on the source again before
 * it returns. Observable::Subscribe fills in a missing onNext, so it is called unchecked here,
 * while onCompleted may be empty and needs CallCompleted.
 */
#pragma once
// Definitions of Observable's operators (included by Observable.h).
//
// Each operator subscribes to its sources when it is subscribed to, keeps its
// per-subscription state in a shared block captured by its handlers, and
// returns a handle that disposes every upstream subscription it made.

#include "engine/rx/Observable.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace eng::rx {

template <class T> template <class Pred> Observable<T> Observable<T>::Where(Pred pred) const {
    // The source is captured by value: copies share the same subscribe function, so the chain
    // outlives the temporaries it was built from. If pred throws, onNext is not reached and that
    // value is not published.
    return Observable<T>::Create([source = *this, pred](Observer<T> down) {
        return source.Subscribe(Observer<T>{[pred, onNext = std::move(down.onNext)](const T& value) {
                                                if (pred(value)) onNext(value);
                                            },
                                            std::move(down.onCompleted)});
    });
}

template <class T>
template <class F>
auto Observable<T>::Select(F f) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
    using R = std::decay_t<std::invoke_result_t<F&, const T&>>;
    return Observable<R>::Create([source = *this, f](Observer<R> down) {
        return source.Subscribe(
            Observer<T>{[f, onNext = std::move(down.onNext)](const T& value) { onNext(f(value)); },
                        std::move(down.onCompleted)});
    });
}

template <class T> Observable<T> Merge(std::vector<Observable<T>> sources) {
    return Observable<T>::Create([sources = std::move(sources)](Observer<T> down) {
        struct State {
            std::vector<Disposable> subscriptions;
            std::size_t running = 0;
        };
        auto state = std::make_shared<State>();
        // Set to the full count before subscribing, because a source may end while it is being
        // subscribed to. With two sources and the first already over, running goes from 2 to 1 and
        // the merged stream stays open; counting up inside the loop would end it there. A
        // default-constructed source never ends, so it keeps the merged stream open.
        state->running = sources.size();
        if (sources.empty()) detail::CallCompleted(down.onCompleted);
        for (const Observable<T>& source : sources) {
            state->subscriptions.push_back(
                source.Subscribe(Observer<T>{down.onNext, [state, onCompleted = down.onCompleted] {
                                                 if (--state->running == 0)
                                                     detail::CallCompleted(onCompleted);
                                             }}));
        }
        return Disposable([state] {
            // Moved out first, so the loop walks a local list even if disposing one subscription
            // runs code that reaches this state again.
            auto subscriptions = std::move(state->subscriptions);
            for (Disposable& subscription : subscriptions)
                subscription.Dispose();
        });
    });
}

template <class T>
template <class... Others>
Observable<T> Observable<T>::Merge(const Others&... others) const {
    // The rx:: qualifier is needed: a plain Merge would find this member instead of the free
    // function. Subjects and properties are accepted because they convert to Observable<T>.
    return rx::Merge(std::vector<Observable<T>>{*this, Observable<T>(others)...});
}

template <class T> template <class A, class F> Observable<A> Observable<T>::Scan(A seed, F f) const {
    return Observable<A>::Create([source = *this, seed = std::move(seed), f](Observer<A> down) {
        // Copied from the seed for each subscription, so subscribers accumulate separately. With
        // seed 0, an adding f and the values 3 and 4, onNext gets 3 and then 7. If f throws, the
        // state keeps its last value.
        auto state = std::make_shared<A>(seed);
        return source.Subscribe(Observer<T>{[state, f, onNext = std::move(down.onNext)](const T& value) {
                                                // Publish a copy: a handler that feeds the source again must
                                                // not see the state change under its argument.
                                                A next = f(static_cast<const A&>(*state), value);
                                                *state = next;
                                                onNext(next);
                                            },
                                            std::move(down.onCompleted)});
    });
}

template <class T>
template <class U>
Observable<std::vector<T>> Observable<T>::Buffer(Observable<U> closing) const {
    using Batch = std::vector<T>;
    return Observable<Batch>::Create([source = *this, closing](Observer<Batch> down) {
        struct State {
            Batch items;
            Disposable sourceSubscription;
            Disposable closingSubscription;
            bool ended = false;
        };
        auto state = std::make_shared<State>();
        auto flush = [state, onNext = down.onNext] {
            // The batch leaves the state before onNext runs, so values that a handler feeds back
            // in start the next batch. The clear() is needed because a moved-from vector has
            // unspecified content.
            Batch batch = std::move(state->items);
            state->items.clear();
            onNext(batch);
        };
        auto end = [state, flush, onCompleted = down.onCompleted] {
            if (state->ended) return;
            // Set before flush, so that values or a second end caused from inside onNext are
            // ignored. After 1, 2, a closing value, 3 and an end, the subscriber gets [1, 2], then
            // [3], then onCompleted.
            state->ended = true;
            flush();
            detail::CallCompleted(onCompleted);
            state->sourceSubscription.Dispose();
            state->closingSubscription.Dispose();
        };
        state->sourceSubscription = source.Subscribe(Observer<T>{[state](const T& value) {
                                                                     if (!state->ended)
                                                                         state->items.push_back(value);
                                                                 },
                                                                 end});
        state->closingSubscription = closing.Subscribe(Observer<U>{[state, flush](const U&) {
                                                                       if (!state->ended) flush();
                                                                   },
                                                                   end});
        // A stream that ended while subscribing left a subscription made after it.
        if (state->ended) {
            state->sourceSubscription.Dispose();
            state->closingSubscription.Dispose();
        }
        return Disposable([state] {
            // Disposing discards the values collected so far: with ended set, a later end cannot
            // flush them.
            state->ended = true;
            state->sourceSubscription.Dispose();
            state->closingSubscription.Dispose();
        });
    });
}

template <class T> Observable<T> Observable<T>::Throttle(double seconds, Clock clock) const {
    if (!clock) throw std::invalid_argument("Throttle needs a clock");
    // A NaN or negative interval would block forever or mean nothing: pass everything.
    const double interval = seconds > 0.0 ? seconds : 0.0;
    return Observable<T>::Create([source = *this, interval, clock](Observer<T> down) {
        auto lastPassed = std::make_shared<std::optional<double>>();
        return source.Subscribe(
            Observer<T>{[lastPassed, interval, clock, onNext = std::move(down.onNext)](const T& value) {
                            const double now = clock();
                            // The first value passes because lastPassed is still empty. With an
                            // interval of 0.5 and a value passed at 1.0, one at 1.4 is dropped and
                            // one at 1.5 passes. Dropped values leave lastPassed alone, so a rapid
                            // stream cannot keep postponing the next pass.
                            if (lastPassed->has_value() && !(now - **lastPassed >= interval)) return;
                            *lastPassed = now;
                            onNext(value);
                        },
                        std::move(down.onCompleted)});
    });
}

template <class T>
template <class U, class F>
auto Observable<T>::WithLatestFrom(Observable<U> other, F combine) const
    -> Observable<std::decay_t<std::invoke_result_t<F&, const T&, const U&>>> {
    using R = std::decay_t<std::invoke_result_t<F&, const T&, const U&>>;
    return Observable<R>::Create([source = *this, other, combine](Observer<R> down) {
        struct State {
            // Empty until `other` publishes. No end callback is given to `other`, so after it ends
            // its last value stays in use.
            std::optional<U> latest;
            Disposable otherSubscription;
        };
        auto state = std::make_shared<State>();
        // Subscribe to `other` first, so a value it replays at once counts as latest.
        state->otherSubscription = other.Subscribe([state](const U& value) { state->latest = value; });
        Disposable sourceSubscription =
            source.Subscribe(Observer<T>{[state, combine, onNext = std::move(down.onNext)](const T& value) {
                                             if (!state->latest) return;
                                             R combined =
                                                 combine(value, static_cast<const U&>(*state->latest));
                                             onNext(combined);
                                         },
                                         [state, onCompleted = std::move(down.onCompleted)] {
                                             // Already assigned even when the source ends while
                                             // being subscribed to, since `other` was subscribed
                                             // to first.
                                             state->otherSubscription.Dispose();
                                             detail::CallCompleted(onCompleted);
                                         }});
        auto shared = std::make_shared<Disposable>(std::move(sourceSubscription));
        return Disposable([state, shared] {
            shared->Dispose();
            state->otherSubscription.Dispose();
        });
    });
}

template <class T> Observable<T> Observable<T>::Skip(std::size_t count) const {
    return Observable<T>::Create([source = *this, count](Observer<T> down) {
        auto toSkip = std::make_shared<std::size_t>(count);
        return source.Subscribe(Observer<T>{[toSkip, onNext = std::move(down.onNext)](const T& value) {
                                                // Tested before decrementing, as the unsigned
                                                // counter would wrap below zero. With a count of 2,
                                                // the third value is the first one published; a
                                                // source that ends sooner still passes its end on.
                                                if (*toSkip > 0) {
                                                    --*toSkip;
                                                    return;
                                                }
                                                onNext(value);
                                            },
                                            std::move(down.onCompleted)});
    });
}

template <class T> Observable<T> Observable<T>::Take(std::size_t count) const {
    return Observable<T>::Create([source = *this, count](Observer<T> down) {
        // Without this case the first value would take remaining from 0 to the largest size_t, and
        // the stream would go on.
        if (count == 0) {
            detail::CallCompleted(down.onCompleted);
            return Disposable{};
        }
        struct State {
            std::size_t remaining = 0;
            bool ended = false;
            Disposable upstream;
        };
        auto state = std::make_shared<State>();
        state->remaining = count;
        auto onCompleted = std::make_shared<std::function<void()>>(std::move(down.onCompleted));
        state->upstream = source.Subscribe(
            Observer<T>{[state, onCompleted, onNext = std::move(down.onNext)](const T& value) {
                            if (state->ended) return;
                            // Counted before onNext, so a value published from inside the handler
                            // uses up its own place. With a count of 2, the first value leaves 1;
                            // the second leaves 0 and sets ended, so anything its handler
                            // publishes is dropped, and the source's own end cannot call
                            // onCompleted again.
                            const bool last = --state->remaining == 0;
                            if (last) state->ended = true;
                            onNext(value);
                            if (last) {
                                detail::CallCompleted(*onCompleted);
                                state->upstream.Dispose(); // empty while still subscribing: handled below
                            }
                        },
                        [state, onCompleted] {
                            if (state->ended) return;
                            state->ended = true;
                            detail::CallCompleted(*onCompleted);
                        }});
        // A source that replays at subscription can deliver the last value before Subscribe
        // returns, as Take(1) on a ReactiveProperty does. The handle did not exist when the
        // handler disposed upstream, so it is disposed here; otherwise the finished subscription
        // would stay in the source's list.
        if (state->ended) state->upstream.Dispose();
        return Disposable([state] {
            state->ended = true;
            state->upstream.Dispose();
        });
    });
}

template <class T> Observable<T> Observable<T>::DistinctUntilChanged() const {
    return Observable<T>::Create([source = *this](Observer<T> down) {
        auto previous = std::make_shared<std::optional<T>>();
        return source.Subscribe(Observer<T>{[previous, onNext = std::move(down.onNext)](const T& value) {
                                                // Compares with the last published value only, so 3,
                                                // 3, 5, 3 gives 3, 5, 3. The optional starts empty,
                                                // which lets the first value through even if it
                                                // equals T{}.
                                                if (previous->has_value() && **previous == value) return;
                                                *previous = value;
                                                onNext(value);
                                            },
                                            std::move(down.onCompleted)});
    });
}

template <class T> Observable<T> Observable<T>::StartWith(T value) const {
    return Observable<T>::Create([source = *this, value = std::move(value)](Observer<T> down) {
        // Guarded because this call comes from Subscribe and not from a publishing subject: an
        // exception would otherwise escape to the subscriber's code before the source is
        // subscribed to. The source is not connected yet, so what a subject publishes during this
        // call does not reach this subscriber. On a property holding 7, StartWith(0) delivers 0
        // and then 7.
        detail::InvokeGuarded(down.onNext, value);
        return source.Subscribe(std::move(down));
    });
}

} // namespace eng::rx
