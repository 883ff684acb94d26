#pragma once
// "Is this component a T, and where is the T", for component lookups by
// type. A dynamic_cast walks the class hierarchy and compares type names
// on every call, and the UI and physics look components up by type every
// frame. Here each dynamic type gets a small number the first time one of
// its components is looked up, and each wanted type T keeps, by that
// number, what its first dynamic_cast found: "not a T", or the distance
// from the Component to the T inside the object, which is the same for
// every object of one complete type. The tables are fixed arrays, so that
// learning a type mid-play allocates nothing; past kMaxTypes dynamic types
// the lookups fall back to dynamic_cast. Lookups are made on the main thread.

#include "engine/core/Component.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace eng {

class ComponentCast {
public:
    static constexpr std::uint32_t kMaxTypes = 1024;

    // The component as a T, or null when it is none; the same answer as
    // dynamic_cast<T*>(component).
    template <class T> [[nodiscard]] static T* As(Component* component) {
        if constexpr (std::is_base_of_v<T, Component>) {
            return component;
        } else {
            if (component == nullptr) return nullptr;
            const std::uint32_t slot =
                component->m_typeSlot != 0 ? component->m_typeSlot : NumberType(*component);
            if (slot == kNoNumber) return dynamic_cast<T*>(component);
            const std::int32_t known = s_known<T>[slot];
            if (known == kNotA) return nullptr;
            if (known != kUnknown)
                return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + (known - kOffsetBase));
            return Learn<T>(component, slot);
        }
    }

private:
    // Entries: 0 not yet learned, 1 not a T, else the offset plus kOffsetBase.
    static constexpr std::int32_t kUnknown = 0;
    static constexpr std::int32_t kNotA = 1;
    static constexpr std::int32_t kOffsetBase = 2;
    // The number of a type that found no place (kMaxTypes types before it).
    static constexpr std::uint32_t kNoNumber = kMaxTypes + 1;

    // What each dynamic type (by its number) is as a T.
    template <class T> static inline std::array<std::int32_t, kMaxTypes + 1> s_known{};

    // Gives the component's dynamic type its number (1 to kMaxTypes;
    // kNoNumber once every number is taken).
    static std::uint32_t NumberType(Component& component);

    template <class T> static T* Learn(Component* component, std::uint32_t slot) {
        T* found = dynamic_cast<T*>(component);
        s_known<T>[slot] = found == nullptr
                               ? kNotA
                               : static_cast<std::int32_t>(reinterpret_cast<const char*>(found) -
                                                           reinterpret_cast<const char*>(component)) +
                                     kOffsetBase;
        return found;
    }
};

} // namespace eng
