#pragma once
// The parsed form of a template's JSON tree: each plain node's name,
// placement and component types are read once, so that instantiating the
// same template again walks plain structs instead of looking keys up in
// JSON. Component fields stay JSON (their loaders read them), and template
// instances inside the tree keep their node: their placement applies to an
// object whose name is only known once the other template is built.

#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct ComponentType;

// A field of a planned component: its position in the type's field list,
// its value and, for a value decoded once, what sets it.
struct PlannedField {
    std::size_t index = 0;
    const Json* value = nullptr;
    std::function<void(Component&)> decoded;
};

struct PlannedComponent {
    const ComponentType* type = nullptr;
    const std::string* typeName = nullptr; // in the template's JSON
    const Json* fields = nullptr;          // the whole entry; loaders skip "type" and "enabled"
    std::optional<bool> enabled;
    // The entry's fields in its order, found once; unset when a key names no
    // field (loading the whole entry then reports it, as it always has).
    std::optional<std::vector<PlannedField>> plannedFields;
};

struct PlannedPlacement {
    // A template instance's new name ("name" of an instance node).
    std::optional<std::string> rename;
    std::optional<bool> active;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

struct PlannedNode {
    const Json* json = nullptr;
    // Set for an instance of another template: {"template": path, ...}.
    const std::string* templatePath = nullptr;
    // Plain nodes only: their name, placement and components.
    std::string name;
    PlannedPlacement placement;
    std::vector<PlannedComponent> components;
    // "children" that is there but not an array; reported once the object
    // exists, with the name it has then.
    bool childrenNotArray = false;
    std::vector<PlannedNode> children;
};

// The placement fields of `node`; messages name `objectName`. "name" is
// read as a rename only on an instance node (one with "template").
[[nodiscard]] PlannedPlacement PlanPlacement(const Json& node, const std::string& file,
                                             const std::string& objectName);

// Objects nested in objects of one file, at most.
inline constexpr int kMaxNestedChildren = 256;

// Parses `node` (a template's root or a scene's object) and everything
// below it; deeper nesting than kMaxNestedChildren is refused. Throws EngineError naming `file` for a
// malformed node, with the messages instantiation has always given.
[[nodiscard]] PlannedNode PlanNode(const Json& node, const std::string& file);

} // namespace eng
