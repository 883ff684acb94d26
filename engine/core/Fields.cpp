/*
 * Turns names and paths in loaded data into live objects, assets and error texts, and objects back
 * into paths. The reference codec in Fields.h calls FindByPath from its fix-ups and PathFrom when
 * saving, so the two must agree on one path form. Load errors get their location from
 * LoadContext::Where, which ThrowFieldError puts before the field name.
 */
#include "engine/core/Fields.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace eng {

std::shared_ptr<Template> TemplateRef::Get() const {
    // A null result is not remembered, so a later call asks Resources again.
    if (!m_cached && !m_path.empty()) m_cached = Resources::Load<Template>(m_path);
    return m_cached;
}

namespace fields {

SceneObject* FindByPath(SceneObject* root, const std::string& path) {
    if (root) {
        Transform* t = root->GetTransform().Find(path);
        return t ? &t->Object() : nullptr;
    }
    // Scene-wide: the first name is a top-level object.
    auto slash = path.find('/');
    // For "A/B/C" this is "A", and "B/C" is searched below it; without a slash it is the whole
    // path. When a top-level object lacks the rest, the loop goes on to others of the same name.
    const std::string first = path.substr(0, slash);
    for (const auto& top : Engine::Get().Roots()) {
        if (top->IsAlive() && top->Name() == first) {
            if (slash == std::string::npos) return top.get();
            Transform* t = top->GetTransform().Find(path.substr(slash + 1));
            if (t) return &t->Object();
        }
    }
    return nullptr;
}

std::string PathFrom(const SceneObject* root, const SceneObject* target) {
    std::string path;
    for (const Transform* t = &target->GetTransform(); t; t = t->Parent()) {
        // Tested before the name is added, so the root's own name stays out and the root itself
        // gives "".
        if (root && &t->Object() == root) return path;
        path = path.empty() ? t->Object().Name() : t->Object().Name() + "/" + path;
    }
    if (root) Log::Warning("a reference to '" + target->Path() + "' points outside the saved tree");
    return path;
}

std::shared_ptr<Asset> LoadAssetByPath(const std::string& path) {
    // Most fields name an asset loaded long ago: one cache look-up then.
    if (auto loaded = Resources::FindLoaded(path)) return loaded;
    // Reported once: a path that failed before was reported then.
    const bool reported = Resources::HasFailed(path);
    auto asset = Resources::Load(path);
    if (!asset && !reported) Log::Error("asset not found: \"" + path + "\"");
    return asset;
}

void ThrowFieldError(const LoadContext& ctx, const std::string& field, const std::string& message) {
    throw EngineError(ctx.Where() + ": field \"" + field + "\": " + message);
}

} // namespace fields

std::string LoadContext::Where() const {
    const std::string& source = sourceFile ? *sourceFile : file;
    if (!objectName) return source;
    std::string where = source + " ('" + *objectName + "'";
    if (typeName) where += " " + *typeName;
    return where + ")";
}
} // namespace eng
