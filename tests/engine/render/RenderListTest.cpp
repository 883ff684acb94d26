// The render system's list of mesh renderers through level-sized churn:
// renderers leave it when disabled or destroyed and join it again when
// enabled, each counted once.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::SceneObject;

class RenderList : public ::testing::Test {
protected:
    std::vector<SceneObject*> MakeRenderers(int count) {
        std::vector<SceneObject*> objects;
        for (int i = 0; i < count; ++i) {
            SceneObject* object = SceneObject::Create("Part");
            object->AddComponent<eng::MeshRenderer>();
            objects.push_back(object);
        }
        return objects;
    }
    int Count() { return engine.GetOrCreateSystem<eng::RenderSystem>().RendererCount(); }

    eng::Engine engine;
};

TEST_F(RenderList, DisablingEnablingAndDestroyingCountEachRendererOnce) {
    std::vector<SceneObject*> objects = MakeRenderers(10);
    ASSERT_EQ(Count(), 10);
    for (int i = 0; i < 10; i += 2)
        objects[static_cast<std::size_t>(i)]->SetActive(false);
    EXPECT_EQ(Count(), 5);
    objects[0]->SetActive(false); // already out
    EXPECT_EQ(Count(), 5);
    objects[0]->SetActive(true);
    objects[2]->SetActive(true);
    EXPECT_EQ(Count(), 7);
    eng::Engine::DestroyImmediate(objects[1]);
    eng::Engine::DestroyImmediate(objects[0]);
    EXPECT_EQ(Count(), 5);
    eng::Engine::DestroyImmediate(objects[4]); // inactive: was not counted
    EXPECT_EQ(Count(), 5);
}

TEST_F(RenderList, LevelChangesWithoutDrawingKeepTheCountRight) {
    // Headless runs never draw, so the list must tidy itself while renderers come and go.
    std::vector<SceneObject*> level = MakeRenderers(300);
    for (int change = 0; change < 40; ++change) {
        std::vector<SceneObject*> next = MakeRenderers(300);
        for (SceneObject* object : level)
            eng::Engine::DestroyImmediate(object);
        level = next;
        ASSERT_EQ(Count(), 300) << "after level change " << change;
        level[static_cast<std::size_t>(change)]->SetActive(false);
        ASSERT_EQ(Count(), 299);
        level[static_cast<std::size_t>(change)]->SetActive(true);
    }
    for (SceneObject* object : level)
        eng::Engine::DestroyImmediate(object);
    EXPECT_EQ(Count(), 0);
}

} // namespace
