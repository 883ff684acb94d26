#pragma once
// An event carrying one message (the ad manager's error messages).
// Subscribing and unsubscribing are safe from any thread: the list of
// handlers is replaced as a whole, never changed in place, and raising runs
// the list as it was when the raise began.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velto {

class AdErrorEvent {
public:
    using Handler = std::function<void(const std::string&)>;

    // Returns an id for Unsubscribe.
    int Subscribe(Handler handler);
    void Unsubscribe(int id);
    [[nodiscard]] bool HasSubscribers() const;
    void Raise(const std::string& message) const;

private:
    struct Entry {
        int id = 0;
        Handler handler;
    };
    using List = std::vector<Entry>;

    [[nodiscard]] std::shared_ptr<const List> Snapshot() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<const List> m_handlers = std::make_shared<const List>();
    int m_nextId = 1;
};

} // namespace Velto
