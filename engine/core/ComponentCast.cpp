#include "engine/core/ComponentCast.h"

#include <typeinfo>

namespace eng {

std::uint32_t ComponentCast::NumberType(Component& component) {
    // Open addressing by the type's hash, the number being the place plus
    // one: no allocation, and the type_info comparison also matches two
    // records of one type.
    static std::array<const std::type_info*, kMaxTypes> types{};
    const std::type_info& type = typeid(component);
    std::size_t i = type.hash_code() % kMaxTypes;
    std::uint32_t number = kNoNumber;
    for (std::uint32_t probes = 0; probes < kMaxTypes; ++probes, i = (i + 1) % kMaxTypes) {
        if (types[i] == nullptr) types[i] = &type;
        if (*types[i] == type) {
            number = static_cast<std::uint32_t>(i) + 1;
            break;
        }
    }
    component.m_typeSlot = number;
    return number;
}

} // namespace eng
