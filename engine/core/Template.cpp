/*
 * Turns template and scene JSON into trees of scene objects, and live trees back into JSON or
 * text. The JSON first becomes a plan of nodes; a Builder walks the plan, makes objects and
 * components, and collects fix-ups and component pointers on the way. Finish then resolves the
 * fix-ups and calls the loaded-fields handlers, so it must come after the last Build. Both steps
 * run inside a construction scope. RegisterTemplateKinds has to run before templates, scenes and
 * data assets can be loaded through Resources.
 */
#include "engine/core/Template.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TemplatePlan.h"
#include "engine/core/TypeRegistry.h"

#include <sstream>

namespace eng {
namespace {

// The outermost template is depth 0 and each template instanced inside another adds one; plain
// children add nothing. Depth 32 still builds, 33 throws, which ends a template that includes
// itself.
constexpr int kMaxTemplateDepth = 32;
// Objects one instantiation makes at most: a template that includes another
// twice, which includes the next twice, and so on, grows as 2^depth.
constexpr std::size_t kMaxTemplateObjects = 500000;

// The plan of a template: kept with a template known by resource path,
// made anew for one made in code.
std::shared_ptr<const PlannedNode> PlanOf(const Template& source) {
    // A kept plan is not remade, so a later change to the template's root or file does not lead to
    // a new one.
    if (source.plan) return source.plan;
    auto plan = std::make_shared<const PlannedNode>(PlanNode(source.root, source.file));
    if (!source.path.empty()) source.plan = plan;
    return plan;
}

// The lists one build fills. Kept for the next build once emptied, so that
// the hundreds of instantiations of a level change do not each grow their
// own (builds nest: a loaded-fields handler may instantiate).
struct BuildLists {
    std::vector<RefFixup> fixups;
    std::vector<Component*> components;
    // The plans being built from (one made for a template without a path
    // lives only here), and the templates instanced below the root: their
    // JSON holds the values that fix-ups point at.
    std::vector<std::shared_ptr<const PlannedNode>> plans;
    std::vector<std::shared_ptr<const Template>> sources;

    // Clearing a vector keeps its capacity, which is what makes the lists worth reusing. It also
    // lets go of the plans and templates held for the build.
    void Clear() {
        fixups.clear();
        components.clear();
        plans.clear();
        sources.clear();
    }
};

// Shared by all builders and not locked, so builds must not run on several threads at once.
std::vector<std::unique_ptr<BuildLists>>& SpareLists() {
    static std::vector<std::unique_ptr<BuildLists>> spare;
    return spare;
}

// Takes a set out of the spares rather than sharing it, so a nested build never touches the lists
// of the one around it. The spares grow to the deepest nesting seen: a handler that instantiates
// during a build leaves two sets.
std::unique_ptr<BuildLists> TakeLists() {
    auto& spare = SpareLists();
    if (spare.empty()) return std::make_unique<BuildLists>();
    auto lists = std::move(spare.back());
    spare.pop_back();
    return lists;
}

// Builds one tree; remembers the first object it made so a failure can
// remove everything again.
class Builder {
    // Must stay declared before the references below: members are initialised in declaration
    // order, and those bind to the lists this points to.
    std::unique_ptr<BuildLists> m_lists = TakeLists();
    std::size_t m_objectCount = 0;

public:
    std::vector<RefFixup>& fixups = m_lists->fixups;
    SceneObject* first = nullptr;
    std::vector<Component*>& components = m_lists->components;
    std::vector<std::shared_ptr<const PlannedNode>>& plans = m_lists->plans;
    std::vector<std::shared_ptr<const Template>>& sources = m_lists->sources;

    Builder() = default;
    // A copy's references would still point into the lists of the builder it was copied from.
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    ~Builder() {
        m_lists->Clear();
        // An exception leaving a destructor would end the program, so running out of memory here
        // only costs the spare.
        try {
            SpareLists().push_back(std::move(m_lists));
        } catch (const std::bad_alloc&) {
            // Not kept, then: the next build makes its own.
        }
    }

    // Makes the object for one node, then its children, depth first. refRoot is the object that
    // references in the fields are resolved against: null means this node is itself the root, so
    // its own object is passed on to its children. With refRootIsScene the context gets a null
    // root instead, at every level of the scene's own nodes. A template instanced on the way
    // starts afresh with its own root, even inside a scene.
    SceneObject* Build(const PlannedNode& node, Transform* parent, SceneObject* refRoot, bool refRootIsScene,
                       const std::string& file, int depth) {
        if (depth > kMaxTemplateDepth)
            throw EngineError(file + ": templates nested too deeply (a template includes itself?)");

        if (node.templatePath) {
            const std::string& path = *node.templatePath;
            auto source = Resources::Load<Template>(path);
            if (!source) throw EngineError(file + ": template not found: \"" + path + "\"");
            plans.push_back(PlanOf(*source));
            // Held until the builder is gone, because fix-ups that point into this JSON run only
            // in Finish, long after the local pointer has ended.
            sources.push_back(source);
            // The reference is to the plan itself, not to the list entry, so it stays valid when
            // deeper templates make the list grow.
            SceneObject* object = Build(*plans.back(), parent, nullptr, false, source->file, depth + 1);
            // Set after the inner build: if the template's root is itself an instance of another
            // template, the path named by this node replaces the inner one.
            object->SetSourceTemplate(path);
            // The instanced template has already applied its own placement, so the values given
            // here win. Overrides follow, and children listed on this node are added after those
            // the template made.
            ApplyInstancePlacement(*node.json, *object, file);
            if (const auto set = node.json->find("set"); set != node.json->end())
                ApplyOverrides(*set, *object, file);
            BuildChildren(node, *object, refRoot ? refRoot : object, refRootIsScene, file, depth);
            return object;
        }

        // Counted per builder, so all top-level nodes of one scene share the limit. A node that
        // names a template is not counted itself; the objects built from that template are.
        if (++m_objectCount > kMaxTemplateObjects)
            throw EngineError(file + ": the template makes more than " + std::to_string(kMaxTemplateObjects) +
                              " objects (templates included too many times?)");
        SceneObject* object = SceneObject::Create(node.name, parent);
        // Parents are made before their children, so the first object is the root of the tree, and
        // destroying it takes the rest along.
        if (!first) first = object;
        SceneObject* root = refRootIsScene ? nullptr : (refRoot ? refRoot : object);
        ApplyPlacement(node.placement, *object);

        object->ReserveComponents(node.components.size());
        for (const PlannedComponent& planned : node.components) {
            Component* raw = object->AttachComponent(planned.type->create());
            components.push_back(raw);
            // References are only noted in the fix-up list here, since the object they name may
            // belong to a node not built yet.
            LoadContext ctx{{}, root, &fixups, &file, &node.name, planned.typeName, true};
            if (planned.plannedFields) {
                for (const PlannedField& field : *planned.plannedFields) {
                    // A value decoded when the plan was made is applied as it is; the others are
                    // read from their JSON again for each object.
                    if (field.decoded)
                        planned.type->applyField(*raw, field.index, field.decoded, ctx);
                    else
                        planned.type->loadField(*raw, field.index, *field.value, ctx);
                }
            } else {
                // Without a list of planned fields, the type reads the whole JSON of the
                // component.
                planned.type->load(*raw, *planned.fields, ctx);
            }
            // Applied after the fields; when the node does not say, the component keeps the state
            // it already has.
            if (planned.enabled) raw->SetEnabled(*planned.enabled);
        }
        BuildChildren(node, *object, refRootIsScene ? nullptr : (refRoot ? refRoot : object), refRootIsScene,
                      file, depth);
        return object;
    }

private:
    void BuildChildren(const PlannedNode& node, SceneObject& object, SceneObject* refRoot,
                       bool refRootIsScene, const std::string& file, int depth) {
        // The plan only records the mistake; it is reported here, where the object exists and can
        // be named.
        if (node.childrenNotArray)
            throw EngineError(file + ": \"children\" of '" + object.Name() + "' must be an array");
        object.ReserveChildren(node.children.size());
        for (const PlannedNode& child : node.children)
            Build(child, &object.GetTransform(), refRoot, refRootIsScene, file, depth);
    }

    // A value the node does not give leaves the object as it is. That lets one function serve both
    // new objects and instances whose template has already placed them.
    static void ApplyPlacement(const PlannedPlacement& p, SceneObject& object) {
        if (p.active) object.SetActive(*p.active);
        if (p.tag) object.SetTag(*p.tag);
        if (p.layer) object.SetLayer(*p.layer);
        Transform& t = object.GetTransform();
        if (p.position) t.SetLocalPosition(*p.position);
        if (p.rotation) t.SetLocalRotation(*p.rotation);
        if (p.scale) t.SetLocalScale(*p.scale);
    }

    // An instance's placement, read from its node now: its messages name the
    // object as the instanced template called it, before any renaming here.
    static void ApplyInstancePlacement(const Json& node, SceneObject& object, const std::string& file) {
        const PlannedPlacement p = PlanPlacement(node, file, object.Name());
        if (p.rename) object.SetName(*p.rename);
        ApplyPlacement(p, object);
    }

    // Changes components on the root object of an instance only, not on objects below it. Each key
    // of `set` is a component type name and its value the fields to load. An unknown type, or one
    // the object does not have, throws instead of being ignored.
    void ApplyOverrides(const Json& set, SceneObject& object, const std::string& file) {
        if (!set.is_object()) throw EngineError(file + ": \"set\" must map component types to fields");
        for (auto it = set.begin(); it != set.end(); ++it) {
            const ComponentType* type = TypeRegistry::FindComponent(it.key());
            if (!type) throw EngineError(file + ": unknown component type \"" + it.key() + "\" in \"set\"");
            Component* target = nullptr;
            for (const auto& c : object.Components())
                if (c->TypeName() == it.key()) {
                    // The first match in attachment order is taken; with two components of one
                    // type, the second cannot be overridden.
                    target = c.get();
                    break;
                }
            if (!target)
                throw EngineError(file + ": '" + object.Name() + "' has no " + it.key() + " to override");
            // References in the overrides resolve against the instance, and their fix-ups wait in
            // the same list as those of the template.
            LoadContext ctx{file + " ('" + object.Name() + "' " + it.key() + ")", &object, &fixups};
            type->load(*target, it.value(), ctx);
        }
    }
};

// Runs the fix-ups and the loaded-fields handlers, or removes a failed tree.
void Finish(Builder& builder) {
    // All fix-ups come before any handler, so a handler finds the references of the whole tree
    // resolved, not just those of its own object.
    for (const RefFixup& fix : builder.fixups)
        fix.resolve(fix);
    for (Component* c : builder.components)
        if (c->IsAlive()) Engine::Guard(c, "fields loaded", [c] { c->OnFieldsLoaded(); });
}

// Pairs the two engine calls, so that construction ends even when a build throws.
class ConstructionScope {
public:
    ConstructionScope() { Engine::Get().BeginConstruction(); }
    ~ConstructionScope() { Engine::Get().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

} // namespace

// Builds one tree under `parent` and returns its root, or throws with nothing of the tree left.
SceneObject* Instantiate(const Template& source, Transform* parent) {
    Builder builder;
    SceneObject* root = nullptr;
    {
        // The try block lies inside the scope: a failed tree is destroyed before construction
        // ends. On success the scope closes before the return, so the caller gets a root whose
        // construction phase is over.
        ConstructionScope scope;
        try {
            builder.plans.push_back(PlanOf(source));
            root = builder.Build(*builder.plans.back(), parent, nullptr, false, source.file, 0);
            if (!source.path.empty() && root->SourceTemplate().empty()) root->SetSourceTemplate(source.path);
            Finish(builder);
        } catch (const std::exception&) {
            // Null when the failure came before any object was made, such as in planning.
            if (builder.first) Engine::DestroyImmediate(builder.first);
            throw;
        }
    }
    return root;
}

SceneObject* Instantiate(const std::string& path, Transform* parent) {
    auto source = Resources::Load<Template>(path);
    if (!source) throw EngineError("template not found: \"" + path + "\"");
    return Instantiate(*source, parent);
}

// An empty reference is told apart from one whose template cannot be found, as only the latter has
// a path to report.
SceneObject* Instantiate(const TemplateRef& ref, Transform* parent) {
    if (ref.Empty()) throw EngineError("instantiating an empty template reference");
    auto source = ref.Get();
    if (!source) throw EngineError("template not found: \"" + ref.Path() + "\"");
    return Instantiate(*source, parent);
}

namespace {

// Writes one object and, by recursion, its children. Name and position are always written; other
// placement values only when they differ from those a new object starts with.
Json SaveNode(const SceneObject& object, SaveContext& ctx, bool isRoot) {
    Json j = Json::object();
    const Transform& t = object.GetTransform();
    SaveContext fieldCtx = ctx;
    auto placement = [&] {
        j["name"] = object.Name();
        if (!object.ActiveSelf()) j["active"] = false;
        if (object.Tag() != "Untagged") j["tag"] = object.Tag();
        if (object.Layer() != 0) j["layer"] = object.Layer();
        j["position"] = FieldCodec<Vec3>::Save(t.LocalPosition(), fieldCtx);
        if (t.LocalRotation() != QuatIdentity())
            j["rotation"] = FieldCodec<Quat>::Save(t.LocalRotation(), fieldCtx);
        if (t.LocalScale() != Vec3(1)) j["scale"] = FieldCodec<Vec3>::Save(t.LocalScale(), fieldCtx);
    };
    // An instance below the root is written as its template path and placement; its components and
    // children are not. The root skips this branch, or saving a template instance would give only
    // a reference to its source.
    if (!isRoot && !object.SourceTemplate().empty()) {
        j["template"] = object.SourceTemplate();
        placement();
        return j;
    }
    placement();
    Json components = Json::array();
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) continue;
        const Component& component = *c; // typeid of a plain reference: no call inside it
        const ComponentType* type = TypeRegistry::FindComponent(std::type_index(typeid(component)));
        if (!type) continue; // made in code only; nothing to save
        Json cj = type->save(*c, fieldCtx);
        cj["type"] = type->name;
        if (!c->Enabled()) cj["enabled"] = false;
        components.push_back(std::move(cj));
    }
    if (!components.empty()) j["components"] = std::move(components);
    Json children = Json::array();
    // An object waiting for its deferred destruction is still alive until the frame ends, but is
    // left out too.
    for (const Transform* child : t.Children())
        if (child->Object().IsAlive() && !child->Object().IsDestroyRequested())
            children.push_back(SaveNode(child->Object(), ctx, false));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

// Writes one line per object, parent before children: its path, such as "Root/Child", then each
// component's type and saved fields. Unlike SaveNode it goes down into template instances as well.
// A component of an unregistered type shows its name only.
void DumpNode(const SceneObject& object, SaveContext& ctx, const std::string& prefix,
              std::ostringstream& out) {
    const std::string path = prefix.empty() ? object.Name() : prefix + "/" + object.Name();
    out << path;
    for (const auto& c : object.Components()) {
        const Component& component = *c;
        const ComponentType* type = TypeRegistry::FindComponent(std::type_index(typeid(component)));
        out << " " << (type ? type->name : c->TypeName());
        if (type) out << type->save(*c, ctx).dump();
    }
    out << "\n";
    for (const Transform* child : object.GetTransform().Children())
        DumpNode(child->Object(), ctx, path, out);
}

} // namespace

Json SaveTemplate(const SceneObject& root) {
    SaveContext ctx{&root};
    Json j = SaveNode(root, ctx, true);
    // The same word that RegisterTemplateKinds registers the template loader under.
    j["kind"] = "template";
    return j;
}

std::string DumpTree(const SceneObject& root) {
    SaveContext ctx{&root};
    std::ostringstream out;
    DumpNode(root, ctx, "", out);
    return out.str();
}

Json SaveDataAsset(const DataAsset& asset) {
    const DataAssetType* type = TypeRegistry::FindDataAsset(std::type_index(typeid(asset)));
    // SaveNode passes over an unregistered component, but here the asset is all there is to save,
    // so it throws.
    if (!type) throw EngineError("data asset type is not registered");
    SaveContext ctx{nullptr};
    Json j = Json::object();
    j["kind"] = "data";
    j["type"] = type->name;
    j["fields"] = type->save(asset, ctx);
    return j;
}

// The loaders for templates and scenes only check the outer shape and keep the JSON; errors inside
// the nodes surface when something is built from them. Both give a Template, while a data asset is
// created and filled at once.
void RegisterTemplateKinds() {
    auto loadTemplate = [](const std::string& path, const std::string& file, const JsonDocument& doc) {
        if (!doc.root.is_object()) throw EngineError(file + ": a template must be a JSON object");
        auto t = std::make_shared<Template>();
        t->file = file;
        t->root = doc.root;
        // A path that is not empty is what lets PlanOf keep the plan with the template.
        t->path = path;
        return std::static_pointer_cast<Asset>(t);
    };
    Resources::RegisterJsonKind("template", loadTemplate);
    Resources::RegisterJsonKind(
        "scene", [](const std::string& path, const std::string& file, const JsonDocument& doc) {
            if (!doc.root.contains("objects") || !doc.root["objects"].is_array())
                throw EngineError(file + ": a scene needs an \"objects\" array");
            auto t = std::make_shared<Template>();
            t->file = file;
            t->root = doc.root;
            t->path = path;
            return std::static_pointer_cast<Asset>(t);
        });
    Resources::RegisterJsonKind("data", [](const std::string& path, const std::string& file,
                                           const JsonDocument& doc) {
        const Json& j = doc.root;
        if (!j.contains("type") || !j["type"].is_string())
            throw EngineError(file + ": a data asset needs a \"type\"");
        const DataAssetType* type = TypeRegistry::FindDataAsset(j["type"].get<std::string>());
        if (!type)
            throw EngineError(file + ": unknown data asset type \"" + j["type"].get<std::string>() + "\"");
        auto asset = type->create();
        if (j.contains("fields")) {
            // No root and no fix-up list: a data asset is loaded outside any object tree.
            LoadContext ctx{file, nullptr, nullptr};
            type->load(*asset, j["fields"], ctx);
        }
        asset->path = path;
        return std::static_pointer_cast<Asset>(asset);
    });
}

namespace SceneLoader {

void Load(const std::string& path) {
    auto scene = Resources::Load<Template>(path);
    if (!scene) throw EngineError("scene not found: \"" + path + "\"");
    // A plain template loads as the same type, so the kind has to be told by its content.
    if (!scene->root.contains("objects")) throw EngineError(scene->file + ": not a scene file");
    Builder builder;
    std::vector<SceneObject*> made;
    {
        ConstructionScope scope;
        try {
            for (const Json& node : scene->root["objects"]) {
                // Each top-level node records its own root, since the builder notes an object only
                // while this is null.
                builder.first = nullptr;
                builder.plans.push_back(std::make_shared<const PlannedNode>(PlanNode(node, scene->file)));
                made.push_back(builder.Build(*builder.plans.back(), nullptr, nullptr, true, scene->file, 0));
            }
            // Run once after the last node, so a reference can reach an object that a later node
            // made.
            Finish(builder);
        } catch (const std::exception&) {
            for (SceneObject* o : made)
                Engine::DestroyImmediate(o);
            if (builder.first) Engine::DestroyImmediate(builder.first);
            throw;
        }
    }
}

} // namespace SceneLoader
} // namespace eng
