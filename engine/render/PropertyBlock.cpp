/*
 * Keeps a few overrides in a flat array, searched linearly over the used entries. Id and kind
 * together form the key, so a float and a colour with the same id take two slots. A float is
 * stored in the x component.
 */
#include "engine/render/PropertyBlock.h"

namespace eng {

PropertyBlock::Entry* PropertyBlock::Find(int id, bool isColor) {
    for (int i = 0; i < m_count; ++i) {
        Entry& e = m_entries[static_cast<std::size_t>(i)];
        if (e.id == id && e.isColor == isColor) return &e;
    }
    return nullptr;
}

const PropertyBlock::Entry* PropertyBlock::Find(int id, bool isColor) const {
    // The cast is sound because the other overload modifies nothing, and the result is const
    // again.
    return const_cast<PropertyBlock*>(this)->Find(id, isColor);
}

bool PropertyBlock::Set(int id, bool isColor, const glm::vec4& value) {
    // Searched before the capacity check, so a full block still accepts new values for its
    // existing keys.
    if (Entry* e = Find(id, isColor)) {
        e->value = value;
        return true;
    }
    if (m_count >= Capacity) return false;
    m_entries[static_cast<std::size_t>(m_count++)] = Entry{id, isColor, value};
    return true;
}

bool PropertyBlock::SetFloat(int id, float value) {
    return Set(id, false, glm::vec4(value, 0.0f, 0.0f, 0.0f));
}

bool PropertyBlock::SetColor(int id, const glm::vec4& value) {
    return Set(id, true, value);
}

bool PropertyBlock::HasFloat(int id) const {
    return Find(id, false) != nullptr;
}

float PropertyBlock::GetFloat(int id, float fallback) const {
    const Entry* e = Find(id, false);
    return e != nullptr ? e->value.x : fallback;
}

glm::vec4 PropertyBlock::GetColor(int id, const glm::vec4& fallback) const {
    const Entry* e = Find(id, true);
    return e != nullptr ? e->value : fallback;
}

} // namespace eng
