#include "engine/core/ComponentCast.h"

#include <typeindex>
#include <unordered_map>

namespace eng {

std::uint32_t ComponentCast::NumberType(Component& component) {
    static std::unordered_map<std::type_index, std::uint32_t> numbers;
    const auto [it, added] = numbers.try_emplace(std::type_index(typeid(component)),
                                                 static_cast<std::uint32_t>(numbers.size() + 1));
    component.m_typeSlot = it->second;
    return it->second;
}

} // namespace eng
