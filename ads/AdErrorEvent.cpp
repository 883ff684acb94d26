/*
 * Keeps the handlers in an immutable list behind a shared pointer: writers copy, edit and swap it
 * under the mutex, readers hold a snapshot.
 */
#include "ads/AdErrorEvent.h"

namespace Velto {

int AdErrorEvent::Subscribe(Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto next = std::make_shared<List>(*m_handlers);
    const int id = m_nextId++;
    next->push_back(Entry{id, std::move(handler)});
    m_handlers = std::move(next);
    return id;
}

void AdErrorEvent::Unsubscribe(int id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto next = std::make_shared<List>();
    for (const Entry& entry : *m_handlers)
        if (entry.id != id) next->push_back(entry);
    m_handlers = std::move(next);
}

bool AdErrorEvent::HasSubscribers() const {
    return !Snapshot()->empty();
}

void AdErrorEvent::Raise(const std::string& message) const {
    // The lock is already released when handlers run, so one may subscribe or unsubscribe without
    // deadlock; a handler removed meanwhile can still get this message.
    const std::shared_ptr<const List> handlers = Snapshot();
    for (const Entry& entry : *handlers)
        if (entry.handler) entry.handler(message);
}

std::shared_ptr<const AdErrorEvent::List> AdErrorEvent::Snapshot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handlers;
}

} // namespace Velto
