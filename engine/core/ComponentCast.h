#pragma once
// "Is this component a T, and where is the T", for component lookups by
// type. A dynamic_cast walks the class hierarchy and compares type names
// on every call, and the UI and physics look components up by type every
// frame. Here each dynamic type gets a small number the first time one of
// its components is looked up, and each wanted type T keeps, by that
// number, what its first dynamic_cast found: "not a T", or the distance
// from the Component to the T inside the object, which is the same for
// every object of one complete type. Lookups are made on the main thread.

#include "engine/core/Component.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace eng {

class ComponentCast {
public:
    // The component as a T, or null when it is none; the same answer as
    // dynamic_cast<T*>(component).
    template <class T> [[nodiscard]] static T* As(Component* component) {
        if constexpr (std::is_base_of_v<T, Component>) {
            return component;
        } else {
            if (component == nullptr) return nullptr;
            const std::uint32_t slot =
                component->m_typeSlot != 0 ? component->m_typeSlot : NumberType(*component);
            const std::vector<std::ptrdiff_t>& known = s_known<T>;
            if (slot < known.size()) {
                const std::ptrdiff_t offset = known[slot];
                if (offset == kNotA) return nullptr;
                if (offset != kUnknown)
                    return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
            }
            return Learn<T>(component, slot);
        }
    }

private:
    static constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
    static constexpr std::ptrdiff_t kNotA = kUnknown + 1;

    // What each dynamic type (by its number) is as a T.
    template <class T> static inline std::vector<std::ptrdiff_t> s_known;

    // Gives the component's dynamic type its number (1 on).
    static std::uint32_t NumberType(Component& component);

    template <class T> static T* Learn(Component* component, std::uint32_t slot) {
        T* found = dynamic_cast<T*>(component);
        std::vector<std::ptrdiff_t>& known = s_known<T>;
        if (slot >= known.size()) known.resize(slot + 1, kUnknown);
        known[slot] = found == nullptr
                          ? kNotA
                          : reinterpret_cast<const char*>(found) - reinterpret_cast<const char*>(component);
        return found;
    }
};

} // namespace eng
