/*
 * Interns property names in one mutex-guarded map, so equal names give equal ids on any thread.
 */
#include "engine/render/ShaderProperty.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace eng::ShaderProperty {

int ToId(std::string_view name) {
    static std::mutex mutex;
    static std::unordered_map<std::string, int> ids;
    const std::lock_guard<std::mutex> lock(mutex);
    // The size is read before the insertion, so new names get 1, 2, 3 and so on.
    const auto [it, inserted] = ids.try_emplace(std::string(name), static_cast<int>(ids.size()) + 1);
    return it->second;
}

int OverrideId() {
    static const int id = ToId("_Override");
    return id;
}

int ColorId() {
    static const int id = ToId("_Color");
    return id;
}

} // namespace eng::ShaderProperty
