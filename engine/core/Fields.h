#pragma once
// Field declarations: each component, data asset or plain record type lists
// its fields once, and that one list serves loading (templates, scenes, data
// assets, overrides), saving and dumping.
//
//   struct Food : eng::Component {
//       float value = 1;
//       eng::Ref<eng::SceneObject> model;
//       static void DeclareFields(eng::FieldList<Food>& f) {
//           f.Add("value", &Food::value);
//           f.Add("model", &Food::model);   // a path inside the same tree
//       }
//   };
//
// JSON forms: numbers, booleans and strings as themselves; vectors, colours
// and rotations (Euler degrees) as arrays; enums as integers; references to
// objects and components of the same tree as "/"-separated name paths from
// the tree's root ("" is the root, null is none); templates, assets and
// data assets as resource paths; lists as arrays; records as objects.

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/EngineError.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

using Json = nlohmann::json;

class SceneObject;
class Component;
class Template;

// While loading: the file for messages, the tree root that paths start from,
// and reference fix-ups that run once the tree is built.
struct RefFixup;

struct LoadContext {
    std::string file;
    SceneObject* root = nullptr;
    std::vector<RefFixup>* fixups = nullptr;
    // Optionally, as parts that outlive the load: the file (instead of
    // `file`), the object and the component type the values belong to;
    // messages then read "file ('object' type)". Loading a template builds
    // no text this way unless it reports something.
    const std::string* sourceFile = nullptr;
    const std::string* objectName = nullptr;
    const std::string* typeName = nullptr;

    // The loaded JSON values and the parts above stay valid until the
    // fix-ups have run (a template being built): fix-ups then point at them
    // instead of copying.
    bool valuesOutliveFixups = false;

    // Where the values come from, for messages.
    [[nodiscard]] std::string Where() const;
};

// A reference field waiting for its tree: resolved by path from `root` once
// every object of the tree exists. `resolve` knows the field's type.
struct RefFixup {
    void (*resolve)(const RefFixup&) = nullptr;
    void* target = nullptr;
    SceneObject* root = nullptr;
    // The path: in the loaded JSON, or a copy of it.
    const std::string* path = nullptr;
    std::string ownedPath;
    // Where the value came from, for the message when the path leads nowhere.
    LoadContext where;

    [[nodiscard]] const std::string& Path() const { return path ? *path : ownedPath; }
};

// While saving: the tree root that paths are written from.
struct SaveContext {
    const SceneObject* root = nullptr;
};

// Resolution helpers implemented in Fields.cpp (they need the full types).
namespace fields {
SceneObject* FindByPath(SceneObject* root, const std::string& path);
std::string PathFrom(const SceneObject* root, const SceneObject* target);
std::shared_ptr<Asset> LoadAssetByPath(const std::string& path);
[[noreturn]] void ThrowFieldError(const LoadContext& ctx, const std::string& field,
                                  const std::string& message);
} // namespace fields

// A template referenced by resource path; loaded when first used.
class TemplateRef {
public:
    TemplateRef() = default;
    TemplateRef(std::string path) : m_path(std::move(path)) {}
    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] bool Empty() const { return m_path.empty(); }
    // Null when no template exists at the path.
    [[nodiscard]] std::shared_ptr<Template> Get() const;

private:
    std::string m_path;
    mutable std::shared_ptr<Template> m_cached;
};

template <class T> class FieldList;

template <class T>
concept HasFields = requires(FieldList<T>& list) {
    T::DeclareFields(list);
};

template <class T, class Enable = void> struct FieldCodec;

// --- plain values ----------------------------------------------------------

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Load(T& v, const Json& j, LoadContext&) {
        if (!j.is_number()) throw EngineError("expected a number");
        if constexpr (std::is_integral_v<T>) {
            if (j.is_number_float()) {
                const double d = j.get<double>();
                if (!(d >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
                      d <= static_cast<double>(std::numeric_limits<T>::max())) ||
                    std::trunc(d) != d)
                    throw EngineError("expected a whole number in range");
                v = static_cast<T>(d);
            } else if (j.is_number_unsigned()) {
                const auto u = j.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    throw EngineError("number out of range");
                v = static_cast<T>(u);
            } else {
                const auto s = j.get<std::int64_t>();
                if (s < static_cast<std::int64_t>(std::numeric_limits<T>::lowest()) ||
                    (s > 0 && static_cast<std::uint64_t>(s) >
                                  static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                    throw EngineError("number out of range");
                v = static_cast<T>(s);
            }
        } else {
            v = j.get<T>();
        }
    }
    static Json Save(const T& v, SaveContext&) { return v; }
};

template <> struct FieldCodec<bool> {
    static void Load(bool& v, const Json& j, LoadContext&) {
        if (!j.is_boolean()) throw EngineError("expected true or false");
        v = j.get<bool>();
    }
    static Json Save(const bool& v, SaveContext&) { return v; }
};

template <> struct FieldCodec<std::string> {
    static void Load(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) throw EngineError("expected a string");
        v = j.get<std::string>();
    }
    static Json Save(const std::string& v, SaveContext&) { return v; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Load(T& v, const Json& j, LoadContext&) {
        if (!j.is_number_integer()) throw EngineError("expected an integer");
        v = static_cast<T>(j.get<std::int64_t>());
    }
    static Json Save(const T& v, SaveContext&) { return static_cast<std::int64_t>(v); }
};

namespace fields {
template <int N> void LoadFloats(float* out, const Json& j) {
    if (!j.is_array() || j.size() != N)
        throw EngineError("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) throw EngineError("expected numbers in the array");
        out[i] = j[static_cast<std::size_t>(i)].get<float>();
    }
}
} // namespace fields

template <> struct FieldCodec<Vec2> {
    static void Load(Vec2& v, const Json& j, LoadContext&) { fields::LoadFloats<2>(&v.x, j); }
    static Json Save(const Vec2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<Vec3> {
    static void Load(Vec3& v, const Json& j, LoadContext&) { fields::LoadFloats<3>(&v.x, j); }
    static Json Save(const Vec3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Vec4> {
    static void Load(Vec4& v, const Json& j, LoadContext&) { fields::LoadFloats<4>(&v.x, j); }
    static Json Save(const Vec4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Colours as [r, g, b] or [r, g, b, a] in 0..1.
template <> struct FieldCodec<Color> {
    static void Load(Color& c, const Json& j, LoadContext&) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            throw EngineError("expected a colour [r, g, b(, a)]");
        float v[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) throw EngineError("expected numbers in the colour");
            v[i] = j[i].get<float>();
        }
        c = Color(v[0], v[1], v[2], v[3]);
    }
    static Json Save(const Color& c, SaveContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};
// Rotations as Euler degrees.
template <> struct FieldCodec<Quat> {
    static void Load(Quat& q, const Json& j, LoadContext&) {
        Vec3 e{};
        fields::LoadFloats<3>(&e.x, j);
        q = EulerToQuat(e);
    }
    static Json Save(const Quat& q, SaveContext&) {
        Vec3 e = QuatToEuler(q);
        return Json::array({e.x, e.y, e.z});
    }
};

// --- lists and records -------------------------------------------------------

template <class T> struct FieldCodec<std::vector<T>> {
    static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) throw EngineError("expected an array");
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            FieldCodec<T>::Load(v[i], j[i], ctx);
    }
    static Json Save(const std::vector<T>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& item : v)
            out.push_back(FieldCodec<T>::Save(item, ctx));
        return out;
    }
};

// Values whose loaded form depends on their JSON alone (loading overwrites
// them whole, and needs no tree or asset): a template decodes them once.
template <class M>
inline constexpr bool kDecodedOnce =
    std::is_arithmetic_v<M> || std::is_enum_v<M> || std::is_same_v<M, std::string> ||
    std::is_same_v<M, Vec2> || std::is_same_v<M, Vec3> || std::is_same_v<M, Vec4> ||
    std::is_same_v<M, Color> || std::is_same_v<M, Quat>;

template <class Owner> class FieldList {
public:
    // Sets a field to a value decoded before (see Prepare).
    using Setter = std::function<void(Owner&)>;
    struct Entry {
        std::string name;
        std::function<void(Owner&, const Json&, LoadContext&)> load;
        std::function<Json(const Owner&, SaveContext&)> save;
        // Decodes `j` now and returns what sets it; unset for fields that
        // must be loaded anew each time (references, assets, lists, records).
        std::function<Setter(const Json&, LoadContext&)> prepare;
    };

    // A data member of Owner or of one of its bases.
    template <class M, class C> void Add(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, Owner> || std::is_same_v<C, Owner>);
        Entry entry{
            name,
            [member](Owner& o, const Json& j, LoadContext& ctx) { FieldCodec<M>::Load(o.*member, j, ctx); },
            [member](const Owner& o, SaveContext& ctx) { return FieldCodec<M>::Save(o.*member, ctx); },
            {}};
        if constexpr (kDecodedOnce<M>)
            entry.prepare = [member](const Json& j, LoadContext& ctx) -> Setter {
                M value{};
                FieldCodec<M>::Load(value, j, ctx);
                return [member, value](Owner& o) { o.*member = value; };
            };
        m_entries.push_back(std::move(entry));
    }
    // A value read and written through functions (for state mirrored elsewhere).
    template <class M>
    void AddProperty(const char* name, std::function<M(const Owner&)> get,
                     std::function<void(Owner&, const M&)> set) {
        Entry entry{name,
                    [get, set](Owner& o, const Json& j, LoadContext& ctx) {
                        M value = get(o);
                        FieldCodec<M>::Load(value, j, ctx);
                        set(o, value);
                    },
                    [get](const Owner& o, SaveContext& ctx) { return FieldCodec<M>::Save(get(o), ctx); },
                    {}};
        if constexpr (kDecodedOnce<M>)
            entry.prepare = [set](const Json& j, LoadContext& ctx) -> Setter {
                M value{};
                FieldCodec<M>::Load(value, j, ctx);
                return [set, value](Owner& o) { set(o, value); };
            };
        m_entries.push_back(std::move(entry));
    }

    [[nodiscard]] const std::vector<Entry>& Entries() const { return m_entries; }

    // Applies the fields present in `j`; an unknown key is an error. The keys
    // "type" and "enabled" are reserved for the loader.
    void LoadInto(Owner& o, const Json& j, LoadContext& ctx) const {
        if (!j.is_object()) throw EngineError("expected an object of fields");
        // Compared as string views: lengths first, so most keys cost no memcmp
        // (a level change loads tens of thousands of fields).
        using namespace std::string_view_literals;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string_view key = it.key();
            if (key == "type"sv || key == "enabled"sv) continue;
            const Entry* e = Find(it.key());
            if (!e) fields::ThrowFieldError(ctx, it.key(), "no such field");
            try {
                e->load(o, it.value(), ctx);
            } catch (const EngineError& err) {
                fields::ThrowFieldError(ctx, it.key(), err.what());
            } catch (const nlohmann::json::exception& err) {
                fields::ThrowFieldError(ctx, it.key(), err.what());
            }
        }
    }
    [[nodiscard]] Json Save(const Owner& o, SaveContext& ctx) const {
        Json out = Json::object();
        for (const auto& e : m_entries)
            out[e.name] = e.save(o, ctx);
        return out;
    }
    [[nodiscard]] const Entry* Find(const std::string& name) const {
        for (const auto& e : m_entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    // The position of a field in Entries(), or -1; with LoadField, a
    // template's plan finds each key once instead of at every instantiation.
    [[nodiscard]] int IndexOf(std::string_view name) const {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // Loads one field as LoadInto does its key.
    void LoadField(Owner& o, std::size_t index, const Json& value, LoadContext& ctx) const {
        const Entry& e = m_entries[index];
        try {
            e.load(o, value, ctx);
        } catch (const EngineError& err) {
            fields::ThrowFieldError(ctx, e.name, err.what());
        } catch (const nlohmann::json::exception& err) {
            fields::ThrowFieldError(ctx, e.name, err.what());
        }
    }
    // The setter of one field decoded from `value` now, or none when the
    // field is loaded anew each time or `value` does not decode (loading it
    // then reports that, as always).
    [[nodiscard]] Setter PrepareField(std::size_t index, const Json& value) const {
        const Entry& e = m_entries[index];
        if (!e.prepare) return {};
        try {
            LoadContext ctx;
            return e.prepare(value, ctx);
        } catch (const std::exception&) {
            return {};
        }
    }
    // Applies a prepared field; a setter's error is reported as loading's.
    template <class Object, class AnySetter>
    void ApplyField(Object& o, std::size_t index, const AnySetter& setter, LoadContext& ctx) const {
        try {
            setter(o);
        } catch (const EngineError& err) {
            fields::ThrowFieldError(ctx, m_entries[index].name, err.what());
        } catch (const nlohmann::json::exception& err) {
            fields::ThrowFieldError(ctx, m_entries[index].name, err.what());
        }
    }

private:
    std::vector<Entry> m_entries;
};

// The field list of a type, built once.
template <class T> const FieldList<T>& FieldsOf() {
    static const FieldList<T> list = [] {
        FieldList<T> l;
        if constexpr (HasFields<T>) T::DeclareFields(l);
        return l;
    }();
    return list;
}

template <class T> struct FieldCodec<T, std::enable_if_t<HasFields<T>>> {
    static void Load(T& v, const Json& j, LoadContext& ctx) { FieldsOf<T>().LoadInto(v, j, ctx); }
    static Json Save(const T& v, SaveContext& ctx) { return FieldsOf<T>().Save(v, ctx); }
};

// --- references --------------------------------------------------------------

template <class T> struct FieldCodec<Ref<T>> {
    static void Load(Ref<T>& ref, const Json& j, LoadContext& ctx) {
        ref.Reset();
        if (j.is_null()) return;
        if (!j.is_string()) throw EngineError("expected a path to an object of the same tree, or null");
        if (!ctx.fixups) throw EngineError("object references need a tree to resolve in");
        RefFixup& fix = ctx.fixups->emplace_back();
        fix.resolve = &Resolve;
        fix.target = &ref;
        fix.root = ctx.root;
        if (ctx.valuesOutliveFixups) {
            fix.path = &j.get_ref<const std::string&>();
            fix.where = LoadContext{ctx.file, nullptr, nullptr, ctx.sourceFile, ctx.objectName, ctx.typeName};
        } else {
            fix.ownedPath = j.get<std::string>();
            fix.where.file = ctx.Where();
        }
    }
    static void Resolve(const RefFixup& fix) {
        SceneObject* object = fields::FindByPath(fix.root, fix.Path());
        if (!object) throw EngineError(fix.where.Where() + ": no object at path \"" + fix.Path() + "\"");
        auto* target = static_cast<Ref<T>*>(fix.target);
        if constexpr (std::is_same_v<T, SceneObject>) {
            target->Reset(object);
        } else {
            T* component = object->template GetComponent<T>();
            if (!component)
                throw EngineError(fix.where.Where() + ": the object at \"" + fix.Path() +
                                  "\" has no such component");
            target->Reset(component);
        }
    }
    static Json Save(const Ref<T>& ref, SaveContext& ctx) {
        T* target = ref.Get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return fields::PathFrom(ctx.root, target);
        } else {
            return fields::PathFrom(ctx.root, &target->Object());
        }
    }
};

template <> struct FieldCodec<TemplateRef> {
    static void Load(TemplateRef& t, const Json& j, LoadContext&) {
        if (j.is_null()) {
            t = TemplateRef();
            return;
        }
        if (!j.is_string()) throw EngineError("expected a template path");
        t = TemplateRef(j.get<std::string>());
    }
    static Json Save(const TemplateRef& t, SaveContext&) {
        if (t.Empty()) return nullptr;
        return t.Path();
    }
};

// Assets and data assets by resource path; a missing asset loads as null
// with an error in the log (the operation that needs it reports it then).
template <class T> struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Load(std::shared_ptr<T>& a, const Json& j, LoadContext&) {
        if (j.is_null()) {
            a.reset();
            return;
        }
        if (!j.is_string()) throw EngineError("expected an asset path");
        a = std::dynamic_pointer_cast<T>(fields::LoadAssetByPath(j.get<std::string>()));
    }
    static Json Save(const std::shared_ptr<T>& a, SaveContext&) {
        if (!a) return nullptr;
        return a->path;
    }
};

} // namespace eng
