/*
 * Reloads in two stages: the file is read, checked and loaded into a fresh asset, whose saved form
 * is then loaded into the live one. Failures found by a lookup or a read return at once. Those
 * thrown while parsing, checking or loading are caught and end in the same false result with a
 * message.
 */
#include "engine/core/DataAssetReload.h"

#include "engine/core/EngineError.h"
#include "engine/core/Fields.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

#include <typeindex>

namespace eng {

bool ReloadDataAsset(DataAsset& live, const std::string& file, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    const DataAssetType* type = TypeRegistry::FindDataAsset(std::type_index(typeid(live)));
    if (!type) return fail(file + ": the asset's type is not registered");
    std::string why;
    const std::optional<std::string> text = Resources::ReadAbsoluteFile(file, InputFileKind::JsonFile, why);
    if (!text) return fail("cannot read " + why);
    try {
        const JsonDocument doc = ParseJson(file, *text);
        // The object test comes first because value() looks up a key.
        if (!doc.root.is_object() || doc.root.value("kind", "") != "data")
            throw EngineError(file + ": not a data asset");
        if (doc.root.value("type", "") != type->name)
            throw EngineError(file + ": holds a " + doc.root.value("type", "(no type)") + ", not a " +
                              type->name);
        // Loaded over the defaults first, as the first load did: a broken file changes nothing.
        const std::shared_ptr<DataAsset> fresh = type->create();
        LoadContext loadContext{file, nullptr, nullptr};
        // A file without "fields" is accepted: the fresh asset then stays as create() made it.
        if (doc.root.contains("fields")) type->load(*fresh, doc.root["fields"], loadContext);
        SaveContext saveContext{nullptr};
        // save runs before load is entered, so an exception from it comes before `live` is
        // touched.
        type->load(live, type->save(*fresh, saveContext), loadContext);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

} // namespace eng
