#pragma once
// Per-renderer shader property overrides. A renderer holding a block draws
// with these values in place of its material's, and the shared material is
// never modified. Fixed capacity, so setting values never allocates.

#include <glm/vec4.hpp>

#include <array>

namespace eng {

class PropertyBlock {
public:
    static constexpr int Capacity = 8;

    // Returns false when the block is full and `id` is not in it yet.
    bool SetFloat(int id, float value);
    bool SetColor(int id, const glm::vec4& value);
    [[nodiscard]] bool HasFloat(int id) const;
    [[nodiscard]] float GetFloat(int id, float fallback = 0.0f) const;
    [[nodiscard]] glm::vec4 GetColor(int id, const glm::vec4& fallback) const;
    [[nodiscard]] bool IsEmpty() const { return m_count == 0; }
    void Clear() { m_count = 0; }

private:
    struct Entry {
        int id = 0;
        bool isColor = false;
        glm::vec4 value{0.0f};
    };
    Entry* Find(int id, bool isColor);
    [[nodiscard]] const Entry* Find(int id, bool isColor) const;
    bool Set(int id, bool isColor, const glm::vec4& value);

    std::array<Entry, Capacity> m_entries{};
    int m_count = 0;
};

} // namespace eng
