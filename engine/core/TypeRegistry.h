/*
 * Lets code that knows only a name or a type_index create, load and save objects of a concrete C++
 * type. The Register templates wrap T in functions taking base references, which cast back to T
 * and forward to FieldsOf<T>(); the record is then stored under its name and its type. Those casts
 * are unchecked, so a record's functions may be given only objects of the type it was registered
 * for.
 */
#pragma once
// Names of the component and data-asset types that data files may create.
// Each module registers its types once at start (see its Register...Types()).

#include "engine/core/Asset.h"
#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace eng {

// The record of one component type. The whole-entry functions serve loading and saving in one go,
// while the per-field ones let a template plan resolve keys once and reuse the positions.
struct ComponentType {
    std::string name;
    std::function<std::shared_ptr<Component>()> create;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    std::function<Json(const Component&, SaveContext&)> save;
    // One field by its position (see FieldList::IndexOf, LoadField, PrepareField and ApplyField).
    using Setter = std::function<void(Component&)>;
    // A negative result means no such field. These four are plain pointers, so only lambdas
    // without captures fit; planning fields needs all four and gives up if one is null.
    int (*fieldIndex)(std::string_view name) = nullptr;
    void (*loadField)(Component&, std::size_t index, const Json&, LoadContext&) = nullptr;
    // May return an empty Setter, in which case the value has to go through loadField.
    Setter (*prepareField)(std::size_t index, const Json&) = nullptr;
    void (*applyField)(Component&, std::size_t index, const Setter&, LoadContext&) = nullptr;
};

// Data assets have no per-field hooks; their JSON is loaded as a whole.
struct DataAssetType {
    std::string name;
    std::function<std::shared_ptr<DataAsset>()> create;
    std::function<void(DataAsset&, const Json&, LoadContext&)> load;
    std::function<Json(const DataAsset&, SaveContext&)> save;
};

class TypeRegistry {
public:
    template <class T> static void RegisterComponent(const std::string& name) {
        // The static casts below rest on this.
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType type;
        type.name = name;
        type.create = [] {
            auto component = MakePooled<T>();
            // Must run while the pointer still has type T; after the cast below the concrete type
            // is no longer known.
            component->template NoteFrameCalls<T>();
            return std::static_pointer_cast<Component>(std::move(component));
        };
        type.load = [](Component& c, const Json& j, LoadContext& ctx) {
            FieldsOf<T>().LoadInto(static_cast<T&>(c), j, ctx);
        };
        type.save = [](const Component& c, SaveContext& ctx) {
            return FieldsOf<T>().Save(static_cast<const T&>(c), ctx);
        };
        type.fieldIndex = [](std::string_view field) { return FieldsOf<T>().IndexOf(field); };
        type.loadField = [](Component& c, std::size_t index, const Json& j, LoadContext& ctx) {
            FieldsOf<T>().LoadField(static_cast<T&>(c), index, j, ctx);
        };
        type.prepareField = [](std::size_t index, const Json& j) -> ComponentType::Setter {
            auto setter = FieldsOf<T>().PrepareField(index, j);
            // Passed on as empty on purpose: wrapped in the lambda below, an empty setter would
            // look usable to a caller testing it, and fail only when called.
            if (!setter) return {};
            // The lambda owns the typed setter, so it can be kept and applied to many components.
            return [setter = std::move(setter)](Component& c) { setter(static_cast<T&>(c)); };
        };
        type.applyField = [](Component& c, std::size_t index, const ComponentType::Setter& setter,
                             LoadContext& ctx) { FieldsOf<T>().ApplyField(c, index, setter, ctx); };
        AddComponentType(std::type_index(typeid(T)), std::move(type));
    }

    template <class T> static void RegisterDataAsset(const std::string& name) {
        static_assert(std::is_base_of_v<DataAsset, T>);
        DataAssetType type;
        type.name = name;
        // Made with make_shared, unlike components, which come from MakePooled.
        type.create = [] { return std::static_pointer_cast<DataAsset>(std::make_shared<T>()); };
        type.load = [](DataAsset& a, const Json& j, LoadContext& ctx) {
            FieldsOf<T>().LoadInto(static_cast<T&>(a), j, ctx);
        };
        type.save = [](const DataAsset& a, SaveContext& ctx) {
            return FieldsOf<T>().Save(static_cast<const T&>(a), ctx);
        };
        AddDataAssetType(std::type_index(typeid(T)), std::move(type));
    }

    // The Find functions return null for an unregistered name or type. The registry owns the
    // record, so callers must not delete it.
    [[nodiscard]] static const ComponentType* FindComponent(const std::string& name);
    [[nodiscard]] static const ComponentType* FindComponent(std::type_index type);
    [[nodiscard]] static const DataAssetType* FindDataAsset(const std::string& name);
    [[nodiscard]] static const DataAssetType* FindDataAsset(std::type_index type);
    // The registered name, or the demangled C++ name when unregistered.
    [[nodiscard]] static std::string NameOf(std::type_index type);

private:
    static void AddComponentType(std::type_index key, ComponentType type);
    static void AddDataAssetType(std::type_index key, DataAssetType type);
};

// Registers the engine core's own component types (none need data today;
// kept as the pattern every module follows).
void RegisterCoreTypes();

} // namespace eng
