#include "engine/core/Template.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <sstream>

namespace eng {
namespace {

constexpr int kMaxTemplateDepth = 32;

// Builds one tree; remembers the first object it made so a failure can
// remove everything again.
class Builder {
public:
    std::vector<std::function<void()>> fixups;
    SceneObject* first = nullptr;
    std::vector<Component*> components;

    SceneObject* Build(const Json& node, Transform* parent, SceneObject* refRoot, bool refRootIsScene,
                       const std::string& file, int depth) {
        if (depth > kMaxTemplateDepth) throw EngineError(file + ": templates nested too deeply (a template includes itself?)");
        if (!node.is_object()) throw EngineError(file + ": an object node must be a JSON object");

        if (node.contains("template")) {
            const Json& pathJson = node["template"];
            if (!pathJson.is_string()) throw EngineError(file + ": \"template\" must be a resource path");
            const std::string path = pathJson.get<std::string>();
            auto source = Resources::Load<Template>(path);
            if (!source) throw EngineError(file + ": template not found: \"" + path + "\"");
            SceneObject* object = Build(source->root, parent, nullptr, false, source->file, depth + 1);
            object->SetSourceTemplate(path);
            ApplyPlacement(node, *object, file);
            if (node.contains("set")) ApplyOverrides(node["set"], *object, file);
            BuildChildren(node, *object, refRoot ? refRoot : object, refRootIsScene, file, depth);
            return object;
        }

        std::string name = "Object";
        if (node.contains("name")) {
            if (!node["name"].is_string()) throw EngineError(file + ": \"name\" must be a string");
            name = node["name"].get<std::string>();
        }
        SceneObject* object = SceneObject::Create(name, parent);
        if (!first) first = object;
        SceneObject* root = refRootIsScene ? nullptr : (refRoot ? refRoot : object);
        ApplyPlacement(node, *object, file);

        if (node.contains("components")) {
            const Json& list = node["components"];
            if (!list.is_array()) throw EngineError(file + ": \"components\" of '" + name + "' must be an array");
            for (const Json& entry : list) {
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                    throw EngineError(file + ": a component of '" + name + "' needs a \"type\"");
                const std::string typeName = entry["type"].get<std::string>();
                const ComponentType* type = TypeRegistry::FindComponent(typeName);
                if (!type) throw EngineError(file + ": unknown component type \"" + typeName + "\" on '" + name + "'");
                auto component = type->create();
                Component* raw = object->AttachComponent(component);
                components.push_back(raw);
                LoadContext ctx{file + " ('" + name + "' " + typeName + ")", root, &fixups};
                type->load(*raw, entry, ctx);
                if (entry.contains("enabled")) {
                    if (!entry["enabled"].is_boolean()) throw EngineError(file + ": \"enabled\" must be true or false");
                    raw->SetEnabled(entry["enabled"].get<bool>());
                }
            }
        }
        BuildChildren(node, *object, refRootIsScene ? nullptr : (refRoot ? refRoot : object), refRootIsScene, file, depth);
        return object;
    }

private:
    void BuildChildren(const Json& node, SceneObject& object, SceneObject* refRoot, bool refRootIsScene,
                       const std::string& file, int depth) {
        if (!node.contains("children")) return;
        const Json& children = node["children"];
        if (!children.is_array()) throw EngineError(file + ": \"children\" of '" + object.Name() + "' must be an array");
        for (const Json& child : children) Build(child, &object.GetTransform(), refRoot, refRootIsScene, file, depth);
    }

    static void ApplyPlacement(const Json& node, SceneObject& object, const std::string& file) {
        LoadContext ctx{file + " ('" + object.Name() + "')", nullptr, nullptr};
        try {
            if (node.contains("name") && node.contains("template")) {
                std::string n;
                FieldCodec<std::string>::Load(n, node["name"], ctx);
                object.SetName(n);
            }
            if (node.contains("active")) {
                bool active = true;
                FieldCodec<bool>::Load(active, node["active"], ctx);
                object.SetActive(active);
            }
            if (node.contains("tag")) {
                std::string tag;
                FieldCodec<std::string>::Load(tag, node["tag"], ctx);
                object.SetTag(tag);
            }
            if (node.contains("layer")) {
                int layer = 0;
                FieldCodec<int>::Load(layer, node["layer"], ctx);
                object.SetLayer(layer);
            }
            Transform& t = object.GetTransform();
            if (node.contains("position")) {
                Vec3 p{};
                FieldCodec<Vec3>::Load(p, node["position"], ctx);
                t.SetLocalPosition(p);
            }
            if (node.contains("rotation")) {
                Quat q{};
                FieldCodec<Quat>::Load(q, node["rotation"], ctx);
                t.SetLocalRotation(q);
            }
            if (node.contains("scale")) {
                Vec3 s{};
                FieldCodec<Vec3>::Load(s, node["scale"], ctx);
                t.SetLocalScale(s);
            }
        } catch (const EngineError& e) {
            throw EngineError(ctx.file + ": " + e.what());
        }
    }

    void ApplyOverrides(const Json& set, SceneObject& object, const std::string& file) {
        if (!set.is_object()) throw EngineError(file + ": \"set\" must map component types to fields");
        for (auto it = set.begin(); it != set.end(); ++it) {
            const ComponentType* type = TypeRegistry::FindComponent(it.key());
            if (!type) throw EngineError(file + ": unknown component type \"" + it.key() + "\" in \"set\"");
            Component* target = nullptr;
            for (const auto& c : object.Components())
                if (c->TypeName() == it.key()) { target = c.get(); break; }
            if (!target) throw EngineError(file + ": '" + object.Name() + "' has no " + it.key() + " to override");
            LoadContext ctx{file + " ('" + object.Name() + "' " + it.key() + ")", &object, &fixups};
            type->load(*target, it.value(), ctx);
        }
    }
};

// Runs the fix-ups and the loaded-fields handlers, or removes a failed tree.
void Finish(Builder& builder) {
    for (auto& fix : builder.fixups) fix();
    for (Component* c : builder.components)
        if (c->IsAlive()) Engine::Guard(c, "fields loaded", [c] { c->OnFieldsLoaded(); });
}

class ConstructionScope {
public:
    ConstructionScope() { Engine::Get().BeginConstruction(); }
    ~ConstructionScope() { Engine::Get().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

} // namespace

SceneObject* Instantiate(const Template& source, Transform* parent) {
    Builder builder;
    SceneObject* root = nullptr;
    {
        ConstructionScope scope;
        try {
            root = builder.Build(source.root, parent, nullptr, false, source.file, 0);
            if (!source.path.empty() && root->SourceTemplate().empty()) root->SetSourceTemplate(source.path);
            Finish(builder);
        } catch (const std::exception&) {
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

SceneObject* Instantiate(const TemplateRef& ref, Transform* parent) {
    if (ref.Empty()) throw EngineError("instantiating an empty template reference");
    auto source = ref.Get();
    if (!source) throw EngineError("template not found: \"" + ref.Path() + "\"");
    return Instantiate(*source, parent);
}

namespace {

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
        if (t.LocalRotation() != QuatIdentity()) j["rotation"] = FieldCodec<Quat>::Save(t.LocalRotation(), fieldCtx);
        if (t.LocalScale() != Vec3(1)) j["scale"] = FieldCodec<Vec3>::Save(t.LocalScale(), fieldCtx);
    };
    if (!isRoot && !object.SourceTemplate().empty()) {
        j["template"] = object.SourceTemplate();
        placement();
        return j;
    }
    placement();
    Json components = Json::array();
    for (const auto& c : object.Components()) {
        if (!c->IsAlive()) continue;
        const ComponentType* type = TypeRegistry::FindComponent(std::type_index(typeid(*c)));
        if (!type) continue; // made in code only; nothing to save
        Json cj = type->save(*c, fieldCtx);
        cj["type"] = type->name;
        if (!c->Enabled()) cj["enabled"] = false;
        components.push_back(std::move(cj));
    }
    if (!components.empty()) j["components"] = std::move(components);
    Json children = Json::array();
    for (const Transform* child : t.Children())
        if (child->Object().IsAlive() && !child->Object().IsDestroyRequested())
            children.push_back(SaveNode(child->Object(), ctx, false));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

void DumpNode(const SceneObject& object, SaveContext& ctx, const std::string& prefix, std::ostringstream& out) {
    const std::string path = prefix.empty() ? object.Name() : prefix + "/" + object.Name();
    out << path;
    for (const auto& c : object.Components()) {
        const ComponentType* type = TypeRegistry::FindComponent(std::type_index(typeid(*c)));
        out << " " << (type ? type->name : c->TypeName());
        if (type) out << type->save(*c, ctx).dump();
    }
    out << "\n";
    for (const Transform* child : object.GetTransform().Children()) DumpNode(child->Object(), ctx, path, out);
}

} // namespace

Json SaveTemplate(const SceneObject& root) {
    SaveContext ctx{&root};
    Json j = SaveNode(root, ctx, true);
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
    if (!type) throw EngineError("data asset type is not registered");
    SaveContext ctx{nullptr};
    Json j = Json::object();
    j["kind"] = "data";
    j["type"] = type->name;
    j["fields"] = type->save(asset, ctx);
    return j;
}

void RegisterTemplateKinds() {
    auto loadTemplate = [](const std::string& path, const std::string& file, const JsonDocument& doc) {
        if (!doc.root.is_object()) throw EngineError(file + ": a template must be a JSON object");
        auto t = std::make_shared<Template>();
        t->file = file;
        t->root = doc.root;
        t->path = path;
        return std::static_pointer_cast<Asset>(t);
    };
    Resources::RegisterJsonKind("template", loadTemplate);
    Resources::RegisterJsonKind("scene", [](const std::string& path, const std::string& file, const JsonDocument& doc) {
        if (!doc.root.contains("objects") || !doc.root["objects"].is_array())
            throw EngineError(file + ": a scene needs an \"objects\" array");
        auto t = std::make_shared<Template>();
        t->file = file;
        t->root = doc.root;
        t->path = path;
        return std::static_pointer_cast<Asset>(t);
    });
    Resources::RegisterJsonKind("data", [](const std::string& path, const std::string& file, const JsonDocument& doc) {
        const Json& j = doc.root;
        if (!j.contains("type") || !j["type"].is_string()) throw EngineError(file + ": a data asset needs a \"type\"");
        const DataAssetType* type = TypeRegistry::FindDataAsset(j["type"].get<std::string>());
        if (!type) throw EngineError(file + ": unknown data asset type \"" + j["type"].get<std::string>() + "\"");
        auto asset = type->create();
        if (j.contains("fields")) {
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
    if (!scene->root.contains("objects")) throw EngineError(scene->file + ": not a scene file");
    Builder builder;
    std::vector<SceneObject*> made;
    {
        ConstructionScope scope;
        try {
            for (const Json& node : scene->root["objects"]) {
                builder.first = nullptr;
                made.push_back(builder.Build(node, nullptr, nullptr, true, scene->file, 0));
            }
            Finish(builder);
        } catch (const std::exception&) {
            for (SceneObject* o : made) Engine::DestroyImmediate(o);
            if (builder.first) Engine::DestroyImmediate(builder.first);
            throw;
        }
    }
}

} // namespace SceneLoader
} // namespace eng
