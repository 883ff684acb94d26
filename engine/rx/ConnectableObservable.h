#pragma once
// A stream that multicasts one upstream subscription to many subscribers.
// Subscribing does not subscribe upstream; Connect() does, once, and so does
// RefCount(), which connects with its first subscriber and disconnects with
// its last (a later subscriber connects again).

#include "engine/rx/Observable.h"
#include "engine/rx/SubjectCore.h"

#include <cstddef>
#include <memory>
#include <utility>

namespace eng::rx {

template <class T> class ConnectableObservable {
public:
    explicit ConnectableObservable(Observable<T> upstream)
        : m_state(std::make_shared<State>(std::move(upstream))) {}

    // Subscribes upstream unless already connected. The returned handle
    // disconnects; when already connected it is empty (the first one owns the link).
    Disposable Connect() const {
        if (m_state->connected) return {};
        m_state->ConnectUpstream();
        return Disposable([weak = std::weak_ptr<State>(m_state)] {
            if (auto state = weak.lock()) state->Disconnect();
        });
    }

    Observable<T> RefCount() const {
        return Observable<T>::Create([state = m_state](Observer<T> observer) {
            auto inner = std::make_shared<Disposable>(state->subject->Subscribe(std::move(observer)));
            if (++state->refCount == 1 && !state->connected) state->ConnectUpstream();
            return Disposable([state, inner] {
                inner->Dispose();
                if (--state->refCount == 0) state->Disconnect();
            });
        });
    }

    // Subscribes to the shared values without connecting.
    [[nodiscard]] Observable<T> AsObservable() const {
        return Observable<T>::Create([state = m_state](Observer<T> observer) {
            return state->subject->Subscribe(std::move(observer));
        });
    }

    template <class... Handlers> Disposable Subscribe(Handlers&&... handlers) const {
        return AsObservable().Subscribe(std::forward<Handlers>(handlers)...);
    }

private:
    struct State {
        explicit State(Observable<T> source) : upstream(std::move(source)) {}

        void ConnectUpstream() {
            connected = true;
            auto target = subject;
            connection = upstream.Subscribe(Observer<T>{[target](const T& value) { target->OnNext(value); },
                                                        [target] { target->OnCompleted(); }});
        }
        void Disconnect() {
            connected = false;
            auto link = std::move(connection);
            link.Dispose();
        }

        Observable<T> upstream;
        std::shared_ptr<detail::SubjectCore<T>> subject = std::make_shared<detail::SubjectCore<T>>();
        Disposable connection;
        std::size_t refCount = 0;
        bool connected = false;
    };

    std::shared_ptr<State> m_state;
};

template <class T> ConnectableObservable<T> Observable<T>::Publish() const {
    return ConnectableObservable<T>(*this);
}

template <class T> Observable<T> Observable<T>::Share() const {
    return Publish().RefCount();
}

} // namespace eng::rx
