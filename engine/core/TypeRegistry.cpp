/*
 * Holds the process-wide tables behind TypeRegistry: records by registered name, and names by C++
 * type. A lookup by type goes through the name to the record. The pointers handed out aim into
 * unordered_map nodes, which stay in place as more types are added; registering a name again
 * overwrites its record in place.
 */
#include "engine/core/TypeRegistry.h"

#include <cstdlib>
#include <cxxabi.h>
#include <mutex>
#include <unordered_map>

namespace eng {
namespace {
struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, ComponentType> components;
    std::unordered_map<std::type_index, std::string> componentNames;
    std::unordered_map<std::string, DataAssetType> dataAssets;
    std::unordered_map<std::type_index, std::string> dataAssetNames;
};
Registry& Get() {
    // Built on first use, so registering works even during static initialisation.
    static Registry registry;
    return registry;
}
} // namespace

void TypeRegistry::AddComponentType(std::type_index key, ComponentType type) {
    auto& r = Get();
    std::lock_guard lock(r.mutex);
    // Has to come before the next line, which moves the record and its name away.
    r.componentNames[key] = type.name;
    r.components[type.name] = std::move(type);
}

void TypeRegistry::AddDataAssetType(std::type_index key, DataAssetType type) {
    auto& r = Get();
    std::lock_guard lock(r.mutex);
    r.dataAssetNames[key] = type.name;
    r.dataAssets[type.name] = std::move(type);
}

const ComponentType* TypeRegistry::FindComponent(const std::string& name) {
    auto& r = Get();
    std::lock_guard lock(r.mutex);
    auto it = r.components.find(name);
    return it == r.components.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::FindComponent(std::type_index type) {
    auto& r = Get();
    std::string name;
    {
        // The name is copied and the lock released before the lookup by name, which takes the same
        // non-recursive mutex and would otherwise deadlock.
        std::lock_guard lock(r.mutex);
        auto it = r.componentNames.find(type);
        if (it == r.componentNames.end()) return nullptr;
        name = it->second;
    }
    return FindComponent(name);
}

const DataAssetType* TypeRegistry::FindDataAsset(const std::string& name) {
    auto& r = Get();
    std::lock_guard lock(r.mutex);
    auto it = r.dataAssets.find(name);
    return it == r.dataAssets.end() ? nullptr : &it->second;
}

const DataAssetType* TypeRegistry::FindDataAsset(std::type_index type) {
    auto& r = Get();
    std::string name;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.dataAssetNames.find(type);
        if (it == r.dataAssetNames.end()) return nullptr;
        name = it->second;
    }
    return FindDataAsset(name);
}

std::string TypeRegistry::NameOf(std::type_index type) {
    auto& r = Get();
    {
        std::lock_guard lock(r.mutex);
        if (auto it = r.componentNames.find(type); it != r.componentNames.end()) return it->second;
        if (auto it = r.dataAssetNames.find(type); it != r.dataAssetNames.end()) return it->second;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // The demangler allocates with malloc, so the text is copied first and then freed; freeing
    // null is harmless.
    std::free(demangled);
    return name;
}

std::string DataAsset::TypeName() const {
    // typeid sees the dynamic type, so a derived asset gets its own name.
    return TypeRegistry::NameOf(typeid(*this));
}

void RegisterCoreTypes() {}

} // namespace eng
