/*
 * Turns a template's JSON tree into PlannedNode structs that can be walked without looking keys up
 * again. PlanNode starts the recursion at depth 0; each plain node gets its name first, then its
 * placement and components, and the children follow in array order. The result points into the
 * JSON it was made from (nodes, type names, field values), so that JSON must outlive the plan and
 * stay unedited. Component types are looked up in TypeRegistry here, so they must be registered
 * before a template is planned.
 */
#include "engine/core/TemplatePlan.h"

#include "engine/core/EngineError.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
namespace {

// An absent key gives nullopt, so "not given" stays distinct from a given default: "layer": 0
// yields an optional holding 0. A key that is there with null still goes to the codec.
template <class T> std::optional<T> LoadOptional(const Json& node, const char* key, LoadContext& ctx) {
    const auto it = node.find(key);
    if (it == node.end()) return std::nullopt;
    T value{};
    FieldCodec<T>::Load(value, *it, ctx);
    return value;
}

// All or nothing: a type lacking one of the four hooks, or one unknown key, gives nullopt for the
// whole entry, never a partial list.
std::optional<std::vector<PlannedField>> PlanFields(const ComponentType& type, const Json& entry) {
    if (!type.fieldIndex || !type.loadField || !type.prepareField || !type.applyField) return std::nullopt;
    std::vector<PlannedField> fields;
    fields.reserve(entry.size());
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        // PlanComponents reads these two itself; looked up as fields they could make the whole
        // entry count as unknown.
        if (key == "type" || key == "enabled") continue;
        const int index = type.fieldIndex(key);
        if (index < 0) return std::nullopt;
        const auto position = static_cast<std::size_t>(index);
        // The setter may be empty, so the index and the JSON value are kept beside it for loading
        // the field the ordinary way.
        fields.push_back(PlannedField{position, &it.value(), type.prepareField(position, it.value())});
    }
    return fields;
}

std::vector<PlannedComponent> PlanComponents(const Json& node, const std::string& file,
                                             const std::string& name) {
    std::vector<PlannedComponent> planned;
    const auto listIt = node.find("components");
    if (listIt == node.end()) return planned;
    const Json& list = *listIt;
    if (!list.is_array()) throw EngineError(file + ": \"components\" of '" + name + "' must be an array");
    planned.reserve(list.size());
    for (const Json& entry : list) {
        // An entry that is no object, such as a bare string, ends in the same error as one without
        // "type".
        const auto typeIt = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || typeIt == entry.end() || !typeIt->is_string())
            throw EngineError(file + ": a component of '" + name + "' needs a \"type\"");
        PlannedComponent c;
        c.typeName = &typeIt->get_ref<const std::string&>();
        c.type = TypeRegistry::FindComponent(*c.typeName);
        if (!c.type)
            throw EngineError(file + ": unknown component type \"" + *c.typeName + "\" on '" + name + "'");
        c.fields = &entry;
        // Stays unset when the key is absent, so a plan can tell that from an explicit true. A
        // null value is refused, as it is not a boolean.
        if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
            if (!enabled->is_boolean()) throw EngineError(file + ": \"enabled\" must be true or false");
            c.enabled = enabled->get<bool>();
        }
        c.plannedFields = PlanFields(*c.type, entry);
        planned.push_back(std::move(c));
    }
    return planned;
}

} // namespace

PlannedPlacement PlanPlacement(const Json& node, const std::string& file, const std::string& objectName) {
    LoadContext ctx{{}, nullptr, nullptr, &file, &objectName, nullptr};
    try {
        PlannedPlacement p;
        // On a plain node PlanNodeAt has already read "name", with a default.
        if (node.contains("template")) p.rename = LoadOptional<std::string>(node, "name", ctx);
        p.active = LoadOptional<bool>(node, "active", ctx);
        p.tag = LoadOptional<std::string>(node, "tag", ctx);
        p.layer = LoadOptional<int>(node, "layer", ctx);
        p.position = LoadOptional<Vec3>(node, "position", ctx);
        p.rotation = LoadOptional<Quat>(node, "rotation", ctx);
        p.scale = LoadOptional<Vec3>(node, "scale", ctx);
        return p;
    } catch (const EngineError& e) {
        // The codec's error is thrown again with the context in front, so the message tells where
        // the bad value sits.
        throw EngineError(ctx.Where() + ": " + e.what());
    }
}

namespace {
PlannedNode PlanNodeAt(const Json& node, const std::string& file, int depth);
}

PlannedNode PlanNode(const Json& node, const std::string& file) {
    return PlanNodeAt(node, file, 0);
}

namespace {

PlannedNode PlanNodeAt(const Json& node, const std::string& file, int depth) {
    // The root has depth 0, so a node at depth 256 still passes and one at 257 throws. Checking on
    // entry also bounds the recursion.
    if (depth > kMaxNestedChildren)
        throw EngineError(file + ": \"children\" nested more than " + std::to_string(kMaxNestedChildren) +
                          " deep");
    if (!node.is_object()) throw EngineError(file + ": an object node must be a JSON object");
    PlannedNode planned;
    planned.json = &node;
    if (const auto templateIt = node.find("template"); templateIt != node.end()) {
        if (!templateIt->is_string()) throw EngineError(file + ": \"template\" must be a resource path");
        // An instance node leaves name, placement and components at their defaults; only its path
        // and its extra children are planned.
        planned.templatePath = &templateIt->get_ref<const std::string&>();
    } else {
        // Settled before the two calls below, which put the name in their messages.
        planned.name = "Object";
        if (const auto nameIt = node.find("name"); nameIt != node.end()) {
            if (!nameIt->is_string()) throw EngineError(file + ": \"name\" must be a string");
            planned.name = nameIt->get<std::string>();
        }
        planned.placement = PlanPlacement(node, file, planned.name);
        planned.components = PlanComponents(node, file, planned.name);
    }
    if (const auto childrenIt = node.find("children"); childrenIt != node.end()) {
        if (!childrenIt->is_array()) {
            planned.childrenNotArray = true;
        } else {
            planned.children.reserve(childrenIt->size());
            for (const Json& child : *childrenIt)
                planned.children.push_back(PlanNodeAt(child, file, depth + 1));
        }
    }
    return planned;
}

} // namespace

} // namespace eng
