#pragma once
// The game's service registry. A service is stored under the interface type
// it was registered as, and one object may stand under several interfaces.
// Each interface has its own typed slot, so what Resolve<T> returns was
// stored as a T: there is no cast that could fail.
//
//   ServiceLocator::Register<IAdService>(adManager);
//   auto ads = ServiceLocator::Resolve<IAdService>(); // null when none
//
// Main thread only, like everything of the game.

#include <functional>
#include <memory>
#include <vector>

namespace Game {

class ServiceLocator {
public:
    // Stores `service` under `T`, replacing an earlier registration.
    template <class T> static void Register(std::shared_ptr<T> service) {
        Slot<T>& slot = SlotOf<T>();
        slot.service = std::move(service);
    }

    // The object stored under `T`; null when nothing (or null) was stored.
    template <class T> [[nodiscard]] static std::shared_ptr<T> Resolve() { return SlotOf<T>().service; }

    // Removes every registration.
    static void Reset() {
        for (const auto& clear : Clearers())
            clear();
    }

private:
    template <class T> struct Slot { std::shared_ptr<T> service; };

    // One slot per interface type; the first use enrols it for Reset.
    template <class T> static Slot<T>& SlotOf() {
        static Slot<T>& slot = []() -> Slot<T>& {
            static Slot<T> storage;
            Clearers().push_back([] { storage.service.reset(); });
            return storage;
        }();
        return slot;
    }

    static std::vector<std::function<void()>>& Clearers() {
        static std::vector<std::function<void()>> clearers;
        return clearers;
    }
};

} // namespace Game
