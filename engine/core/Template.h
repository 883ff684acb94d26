#pragma once
// Object templates: JSON trees of scene objects that are instantiated under
// a parent, and saved back from a live tree.
//
// A node: {"name", "active", "tag", "layer", "position", "rotation" (Euler
// degrees), "scale", "components": [{"type": "Game::Food", <fields>}],
// "children": [nodes]}. A child may instead be an instance of another
// template: {"template": "Prefabs/Food", <name, active, tag, layer,
// position, rotation, scale overrides>, "set": {"Game::Food": {<fields>}},
// "children": [extra nodes]}. A template file is a node, optionally with
// "kind": "template"; a scene file is {"kind": "scene", "objects": [nodes]}.

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <string>

namespace eng {

class SceneObject;
class Transform;
struct PlannedNode;

class Template : public Asset {
public:
    [[nodiscard]] std::string TypeName() const override { return "Template"; }
    // The file it came from, for messages.
    std::string file;
    Json root;
    // The parsed form of `root`, made by the first instantiation of a
    // template known by resource path (`path` set). Such templates are
    // shared and never change once loaded; `root` of one made in code may
    // still be edited, so those are parsed anew each time.
    mutable std::shared_ptr<const PlannedNode> plan;
};

// Builds the tree under `parent` (null: the top of the scene). Creation
// handlers run once the whole tree exists, before this returns. Throws
// EngineError (naming the file) for bad data; nothing is left behind then.
SceneObject* Instantiate(const Template& source, Transform* parent = nullptr);
// Throws EngineError when no template exists at `path`.
SceneObject* Instantiate(const std::string& path, Transform* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr);

template <class T> T* InstantiateAs(const TemplateRef& ref, Transform* parent = nullptr) {
    SceneObject* root = Instantiate(ref, parent);
    return root ? root->template GetComponent<T>() : nullptr;
}

// The JSON of a live tree (components with their registered fields). Template
// instances below the root are written as instances with their placement.
Json SaveTemplate(const SceneObject& root);
// One line per object, for dumps: path, then each component's fields.
std::string DumpTree(const SceneObject& root);

// Data assets: loads JSON fields over a type's defaults, and saves them.
Json SaveDataAsset(const DataAsset& asset);

// Registers the "template", "scene" and "data" JSON kinds (done by Resources).
void RegisterTemplateKinds();

namespace SceneLoader {
// Builds every object of the scene file at `path`.
void Load(const std::string& path);
} // namespace SceneLoader

} // namespace eng
