#pragma once
// A subject that holds the latest value and delivers it to each new
// subscriber before the values that follow.

#include "engine/rx/Observable.h"
#include "engine/rx/ValueState.h"

#include <memory>
#include <utility>

namespace eng::rx {

template <class T> class BehaviorSubject {
public:
    explicit BehaviorSubject(T initial)
        : m_state(std::make_shared<detail::ValueState<T>>(std::move(initial))) {}
    ~BehaviorSubject() { m_state->core->Close(); }
    BehaviorSubject(const BehaviorSubject&) = delete;
    BehaviorSubject& operator=(const BehaviorSubject&) = delete;

    [[nodiscard]] const T& Value() const { return m_state->value; }

    // Stores the value and publishes it (also when it equals the previous one).
    void OnNext(T value) const {
        if (m_state->core->IsCompleted()) return;
        m_state->value = value;
        m_state->core->OnNext(value); // `value` is ours: handlers may store a new one meanwhile
    }
    void OnCompleted() const { m_state->core->OnCompleted(); }

    [[nodiscard]] const Observable<T>& AsObservable() const { return m_observable; }
    operator Observable<T>() const { return m_observable; } // NOLINT: a subject is a stream

    template <class... Handlers> Disposable Subscribe(Handlers&&... handlers) const {
        return m_observable.Subscribe(std::forward<Handlers>(handlers)...);
    }

    [[nodiscard]] std::size_t SubscriberCount() const { return m_state->core->SubscriberCount(); }

private:
    std::shared_ptr<detail::ValueState<T>> m_state;
    Observable<T> m_observable = detail::MakeReplayingObservable(m_state);
};

} // namespace eng::rx
