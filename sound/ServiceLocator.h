#pragma once
// The game's service registry: one object per interface type. A service is
// stored under the interface it was registered as (one object may stand
// under several), and is resolved by that interface.

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Game {

class ServiceLocator {
public:
    // Stores `service` under `T`, replacing an earlier registration.
    template <class T> static void Register(std::shared_ptr<T> service) {
        Services()[std::type_index(typeid(T))] = std::move(service);
    }
    // The object stored under `T`, or null when there is none.
    template <class T> [[nodiscard]] static std::shared_ptr<T> Resolve() {
        auto& services = Services();
        auto found = services.find(std::type_index(typeid(T)));
        if (found == services.end()) return nullptr;
        // Only Register<T> stores under T, so the stored object is a T.
        return std::static_pointer_cast<T>(found->second);
    }
    // Removes every registration.
    static void Reset() { Services().clear(); }

private:
    static std::unordered_map<std::type_index, std::shared_ptr<void>>& Services() {
        static std::unordered_map<std::type_index, std::shared_ptr<void>> services;
        return services;
    }
};

} // namespace Game
