#pragma once
// The subscriber list shared by a subject and every view of it.
//
// Subscribers run synchronously in subscription order. While a publish runs
// (possibly nested), the list is never changed under the walk: subscribers
// added during it wait in m_pending and join afterwards (they do not get the
// value being published), and subscribers removed during it are only marked
// inactive (so they are skipped if not yet called) and erased afterwards.
// Publishing allocates nothing.

#include "engine/base/Assert.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ErrorHandler.h"
#include "engine/rx/Observer.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace eng::rx::detail {

template <class T> class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    // Adds a subscriber. A completed core calls onCompleted at once and a
    // closed one (its subject was destroyed) ignores the call; both return an
    // empty handle. With `replay`, the new subscriber first receives that value.
    Disposable Subscribe(Observer<T> observer, const T* replay = nullptr) {
        if (m_closed) return {};
        if (m_completed) {
            if (observer.onCompleted) InvokeGuarded(observer.onCompleted);
            return {};
        }
        const std::uint64_t id = m_nextId++;
        if (m_depth > 0) {
            // A copy: the handler may subscribe again and grow m_pending.
            std::function<void(const T&)> onNext;
            if (replay) onNext = observer.onNext;
            m_pending.push_back(Entry{id, std::move(observer), true});
            if (replay) InvokeGuarded(onNext, *replay);
        } else {
            m_entries.push_back(Entry{id, std::move(observer), true});
            if (replay) {
                // Deliver as if publishing, so that the handler may change the list.
                auto keepAlive = this->shared_from_this();
                ++m_depth;
                InvokeGuarded(m_entries.back().observer.onNext, *replay);
                EndWalk();
            }
        }
        return Disposable([weak = this->weak_from_this(), id] {
            if (auto core = weak.lock()) core->Remove(id);
        });
    }

    void OnNext(const T& value) {
        if (m_completed || m_closed) return;
        auto keepAlive = this->shared_from_this(); // a handler may destroy the owner
        ++m_depth;
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count && !m_completed && !m_closed; ++i) {
            Entry& entry = m_entries[i];
            if (entry.active) InvokeGuarded(entry.observer.onNext, value);
        }
        EndWalk();
    }

    void OnCompleted() {
        if (m_completed || m_closed) return;
        m_completed = true;
        auto keepAlive = this->shared_from_this();
        ++m_depth;
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count && !m_closed; ++i) {
            Entry& entry = m_entries[i];
            if (entry.active && entry.observer.onCompleted) InvokeGuarded(entry.observer.onCompleted);
        }
        EndWalk();
    }

    // The owning subject is gone: drop every subscriber without calling it.
    void Close() {
        m_closed = true;
        if (m_depth == 0) DropAll();
    }

    [[nodiscard]] bool IsCompleted() const { return m_completed; }
    [[nodiscard]] bool IsClosed() const { return m_closed; }

    [[nodiscard]] std::size_t SubscriberCount() const {
        std::size_t count = m_pending.size();
        for (const Entry& entry : m_entries)
            count += entry.active ? 1 : 0;
        return count;
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        Observer<T> observer;
        bool active = true;
    };

    void Remove(std::uint64_t id) {
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].id == id) {
                Entry removed = std::move(m_pending[i]);
                m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
                return; // `removed` dies here, after the list is consistent again
            }
        }
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].id != id || !m_entries[i].active) continue;
            if (m_depth > 0) {
                m_entries[i].active = false;
                m_hasInactive = true;
            } else {
                Entry removed = std::move(m_entries[i]);
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return;
        }
    }

    // Ends one (possibly nested) walk; the outermost applies the deferred changes.
    void EndWalk() {
        ENG_ASSERT(m_depth > 0, "a publish ends that never began");
        if (--m_depth > 0) return;
        if (m_completed || m_closed) {
            DropAll();
            return;
        }
        if (m_hasInactive) {
            m_hasInactive = false;
            std::vector<Entry> removed;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < m_entries.size(); ++i) {
                if (m_entries[i].active) {
                    if (kept != i) m_entries[kept] = std::move(m_entries[i]);
                    ++kept;
                } else {
                    removed.push_back(std::move(m_entries[i]));
                }
            }
            m_entries.resize(kept);
        }
        if (!m_pending.empty()) {
            for (Entry& entry : m_pending)
                m_entries.push_back(std::move(entry));
            m_pending.clear();
        }
    }

    // Moves the lists out first: destroying a handler may run code that
    // subscribes or disposes again.
    void DropAll() {
        auto entries = std::move(m_entries);
        auto pending = std::move(m_pending);
        m_entries.clear();
        m_pending.clear();
        m_hasInactive = false;
    }

    std::vector<Entry> m_entries;
    std::vector<Entry> m_pending;
    std::uint64_t m_nextId = 1;
    int m_depth = 0;
    bool m_hasInactive = false;
    bool m_completed = false;
    bool m_closed = false;
};

} // namespace eng::rx::detail
