#pragma once
// Disposables: the handle a subscription returns, and a bag of them that is
// disposed as one (a component owns one; see engine/core/Component.h).

#include <functional>
#include <utility>
#include <vector>

namespace eng::rx {

// Move-only; disposing twice is harmless; the destructor does NOT dispose
// (a subscription lives until disposed or until its owner's bag is disposed).
class Disposable {
public:
    Disposable() = default;
    explicit Disposable(std::function<void()> onDispose) : m_onDispose(std::move(onDispose)) {}
    Disposable(Disposable&& other) noexcept : m_onDispose(std::exchange(other.m_onDispose, nullptr)) {}
    Disposable& operator=(Disposable&& other) noexcept {
        if (this != &other) m_onDispose = std::exchange(other.m_onDispose, nullptr);
        return *this;
    }
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;

    void Dispose() {
        if (auto fn = std::exchange(m_onDispose, nullptr)) fn();
    }
    [[nodiscard]] bool IsDisposed() const { return !m_onDispose; }

private:
    std::function<void()> m_onDispose;
};

// Disposes everything added to it, in the order added; adding after the
// bag itself was disposed disposes the new item at once.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    void Add(Disposable d) {
        if (m_disposed) {
            d.Dispose();
            return;
        }
        m_items.push_back(std::move(d));
    }
    void Dispose() {
        m_disposed = true;
        // Items may add more while disposing; take the list first.
        auto items = std::move(m_items);
        m_items.clear();
        for (auto& d : items)
            d.Dispose();
    }
    // Disposes the current items but keeps accepting new ones.
    void Clear() {
        auto items = std::move(m_items);
        m_items.clear();
        for (auto& d : items)
            d.Dispose();
    }
    [[nodiscard]] bool IsDisposed() const { return m_disposed; }
    [[nodiscard]] std::size_t Count() const { return m_items.size(); }

private:
    std::vector<Disposable> m_items;
    bool m_disposed = false;
};

} // namespace eng::rx
