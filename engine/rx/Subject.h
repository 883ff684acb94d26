#pragma once
// A stream that its owner publishes on. Components keep a Subject private and
// expose AsObservable() as their read-only ...Stream.
//
// Destroying the subject drops its subscribers without calling them (their
// handles stay safe to dispose); views of it then publish nothing.

#include "engine/rx/Observable.h"
#include "engine/rx/SubjectCore.h"
#include "engine/rx/Unit.h"

#include <concepts>
#include <memory>
#include <utility>

namespace eng::rx {

template <class T> class Subject {
public:
    Subject() = default;
    ~Subject() { m_core->Close(); }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    // Delivers to every current subscriber in subscription order. Allocates nothing.
    void OnNext(const T& value) const { m_core->OnNext(value); }
    void OnNext() const requires std::same_as<T, Unit> { m_core->OnNext(Unit{}); }
    // Tells the subscribers the stream has ended and lets them go; later values
    // are ignored and later subscribers are told at once.
    void OnCompleted() const { m_core->OnCompleted(); }

    [[nodiscard]] const Observable<T>& AsObservable() const { return m_observable; }
    operator Observable<T>() const { return m_observable; } // NOLINT: a subject is a stream

    template <class... Handlers> Disposable Subscribe(Handlers&&... handlers) const {
        return m_observable.Subscribe(std::forward<Handlers>(handlers)...);
    }

    [[nodiscard]] std::size_t SubscriberCount() const { return m_core->SubscriberCount(); }
    [[nodiscard]] bool HasSubscribers() const { return SubscriberCount() > 0; }

private:
    std::shared_ptr<detail::SubjectCore<T>> m_core = std::make_shared<detail::SubjectCore<T>>();
    Observable<T> m_observable = Observable<T>::Create(
        [core = m_core](Observer<T> observer) { return core->Subscribe(std::move(observer)); });
};

} // namespace eng::rx
