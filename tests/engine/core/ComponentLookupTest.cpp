// Component lookups by type answer as dynamic_cast does, on the first
// lookup of a type and on the remembered ones after it, also where the
// wanted type sits away from the start of the object (a second base).

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {

struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
struct LookupBase : Component {};
struct LookupDerived : LookupBase {};
// Component is the second base: a Tagged* differs from the Component*.
struct LookupTagged : Tagged, Component {};
struct LookupOther : Component {};

// Each component as every wanted type, by dynamic_cast, against the lookups.
template <class T> void ExpectSameAsDynamicCast(const SceneObject& object, const std::string& what) {
    T* expected = nullptr;
    std::vector<T*> all;
    for (const auto& c : object.Components()) {
        if (T* t = dynamic_cast<T*>(c.get())) {
            if (!expected) expected = t;
            all.push_back(t);
        }
    }
    EXPECT_EQ(object.GetComponent<T>(), expected) << what;
    EXPECT_EQ(object.GetComponents<T>(), all) << what;
}

void ExpectAllLookups(const SceneObject& object, const std::string& what) {
    ExpectSameAsDynamicCast<LookupBase>(object, what + " as LookupBase");
    ExpectSameAsDynamicCast<LookupDerived>(object, what + " as LookupDerived");
    ExpectSameAsDynamicCast<LookupTagged>(object, what + " as LookupTagged");
    ExpectSameAsDynamicCast<Tagged>(object, what + " as Tagged");
    ExpectSameAsDynamicCast<LookupOther>(object, what + " as LookupOther");
    ExpectSameAsDynamicCast<Component>(object, what + " as Component");
}

TEST(ComponentLookup, FindsWhatDynamicCastFindsFirstTimeAndAfter) {
    Engine engine;
    SceneObject* derivedFirst = SceneObject::Create("DerivedFirst");
    derivedFirst->AddComponent<LookupDerived>();
    derivedFirst->AddComponent<LookupBase>();
    derivedFirst->AddComponent<LookupTagged>();
    SceneObject* taggedOnly = SceneObject::Create("TaggedOnly");
    auto* tagged = taggedOnly->AddComponent<LookupTagged>();
    tagged->tag = 42;
    SceneObject* otherAndBase = SceneObject::Create("OtherAndBase");
    otherAndBase->AddComponent<LookupOther>();
    otherAndBase->AddComponent<LookupBase>();
    SceneObject* empty = SceneObject::Create("Empty");

    // Twice over: the first pass learns each type, the second reads what it learned.
    for (int pass = 0; pass < 2; ++pass) {
        const std::string p = " (pass " + std::to_string(pass) + ")";
        for (SceneObject* o : {derivedFirst, taggedOnly, otherAndBase, empty})
            ExpectAllLookups(*o, o->Name() + p);
        ASSERT_NE(taggedOnly->GetComponent<Tagged>(), nullptr);
        EXPECT_EQ(taggedOnly->GetComponent<Tagged>()->tag, 42) << p;
        EXPECT_NE(static_cast<void*>(taggedOnly->GetComponent<Tagged>()),
                  static_cast<void*>(static_cast<Component*>(tagged)))
            << "the fixture should place Tagged away from Component";
    }

    // A destroyed component is not found; the next one of its type is.
    LookupDerived* derived = derivedFirst->GetComponent<LookupDerived>();
    Engine::DestroyImmediate(derived);
    EXPECT_EQ(derivedFirst->GetComponent<LookupDerived>(), nullptr);
    EXPECT_NE(derivedFirst->GetComponent<LookupBase>(), nullptr);
    EXPECT_NE(static_cast<Component*>(derivedFirst->GetComponent<LookupBase>()),
              static_cast<Component*>(derived));
}

} // namespace
