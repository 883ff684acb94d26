#pragma once
// A value that publishes its changes: setting an equal value publishes
// nothing, and each new subscriber first receives the current value.

#include "engine/rx/Observable.h"
#include "engine/rx/ReadOnlyReactiveProperty.h"
#include "engine/rx/ValueState.h"

#include <memory>
#include <utility>

namespace eng::rx {

template <class T> class ReactiveProperty {
public:
    explicit ReactiveProperty(T initial = T{})
        : m_state(std::make_shared<detail::ValueState<T>>(std::move(initial))) {}
    ~ReactiveProperty() { m_state->core->Close(); }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    [[nodiscard]] const T& Value() const { return m_state->value; }

    void SetValue(T value) const {
        if (m_state->value == value) return;
        m_state->value = value;
        m_state->core->OnNext(value); // `value` is ours: handlers may set a new one meanwhile
    }

    [[nodiscard]] const ReadOnlyReactiveProperty<T>& AsReadOnly() const { return m_view; }
    [[nodiscard]] Observable<T> AsObservable() const { return m_view; }
    operator Observable<T>() const { return m_view; } // NOLINT: a property is a stream

    template <class... Handlers> Disposable Subscribe(Handlers&&... handlers) const {
        return m_view.Subscribe(std::forward<Handlers>(handlers)...);
    }

    [[nodiscard]] std::size_t SubscriberCount() const { return m_state->core->SubscriberCount(); }

private:
    std::shared_ptr<detail::ValueState<T>> m_state;
    ReadOnlyReactiveProperty<T> m_view{m_state};
};

} // namespace eng::rx
