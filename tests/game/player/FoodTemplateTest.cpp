// The food template's bone: one renderer whose mesh holds the shaft and the
// four knobs the bone was once built of (five renderers), where they stood.

#include "GameTestKit.h"

#include "engine/core/Transform.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_inverse.hpp>

#include <vector>

namespace {

// The bone as five renderers, as the food template once built it.
constexpr const char* kFiveRendererBone = R"({
 "kind": "template", "name": "FiveRendererBone",
 "children": [
  {"name": "Spin", "position": [0, 0.45, 0.8], "scale": [1.2, 1.2, 1.2], "children": [
   {"name": "Tilt", "rotation": [0, 0, 24], "children": [
    {"name": "Shaft", "rotation": [0, 0, 90], "scale": [0.17, 0.3, 0.17],
     "components": [{"type": "eng::MeshRenderer", "mesh": "Capsule", "material": "Materials/Bone"}]},
    {"name": "KnobLeftUp", "position": [-0.34, 0.075, 0], "scale": [0.22, 0.22, 0.22],
     "components": [{"type": "eng::MeshRenderer", "mesh": "Sphere", "material": "Materials/Bone"}]},
    {"name": "KnobLeftDown", "position": [-0.34, -0.075, 0], "scale": [0.22, 0.22, 0.22],
     "components": [{"type": "eng::MeshRenderer", "mesh": "Sphere", "material": "Materials/Bone"}]},
    {"name": "KnobRightUp", "position": [0.34, 0.075, 0], "scale": [0.22, 0.22, 0.22],
     "components": [{"type": "eng::MeshRenderer", "mesh": "Sphere", "material": "Materials/Bone"}]},
    {"name": "KnobRightDown", "position": [0.34, -0.075, 0], "scale": [0.22, 0.22, 0.22],
     "components": [{"type": "eng::MeshRenderer", "mesh": "Sphere", "material": "Materials/Bone"}]}
   ]}
  ]}
 ]
})";

struct WorldVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// The vertices of the renderers drawn with the bone material, placed as the
// renderers place them (normals by the inverse transpose), in the frame of
// the spinning "Spin" (whose pose the food's animator sets).
std::vector<WorldVertex> BoneVertices(const eng::SceneObject& root, int& renderers) {
    std::vector<WorldVertex> out;
    renderers = 0;
    for (const eng::MeshRenderer* r : root.GetComponentsInChildren<eng::MeshRenderer>(true)) {
        if (!r->material) continue; // the marker on the road
        ++renderers;
        const eng::Mat4 m =
            glm::inverse(root.GetTransform().Find("Spin")->LocalToWorld()) * r->GetTransform().LocalToWorld();
        const glm::mat3 normals = glm::inverseTranspose(glm::mat3(m));
        for (const eng::MeshVertex& v : eng::MakeMeshData(r->Shape()).vertices)
            out.push_back({glm::vec3(m * glm::vec4(v.position, 1.0f)), glm::normalize(normals * v.normal)});
    }
    return out;
}

bool Holds(const std::vector<WorldVertex>& vertices, const WorldVertex& wanted) {
    for (const WorldVertex& v : vertices)
        if (glm::distance(v.position, wanted.position) < 1e-4f &&
            glm::distance(v.normal, wanted.normal) < 1e-3f)
            return true;
    return false;
}

TEST(FoodTemplateTest, TheBoneIsOneMeshHoldingTheFivePartsWhereTheyStood) {
    testkit::Services services;
    eng::Engine engine;
    eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
    testkit::PutTemplate("Test/FiveRendererBone", eng::Json::parse(kFiveRendererBone));
    const eng::SceneObject* food = eng::Instantiate("Prefabs/Food");
    const eng::SceneObject* old = eng::Instantiate("Test/FiveRendererBone");

    int foodRenderers = 0;
    int oldRenderers = 0;
    const std::vector<WorldVertex> merged = BoneVertices(*food, foodRenderers);
    const std::vector<WorldVertex> parts = BoneVertices(*old, oldRenderers);
    EXPECT_EQ(foodRenderers, 1);
    ASSERT_EQ(oldRenderers, 5);
    ASSERT_EQ(merged.size(), parts.size());
    int missing = 0;
    for (const WorldVertex& v : parts)
        if (!Holds(merged, v)) ++missing;
    EXPECT_EQ(missing, 0);

    // The same bounds, and the renderer's box holds them (the renderers in
    // the same frame: no spin or lift yet).
    eng::Bounds partBounds{parts[0].position, glm::vec3(0.0f)};
    eng::Bounds mergedBounds{merged[0].position, glm::vec3(0.0f)};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        partBounds.Encapsulate(parts[i].position);
        mergedBounds.Encapsulate(merged[i].position);
    }
    EXPECT_LT(glm::distance(mergedBounds.Min(), partBounds.Min()), 1e-4f);
    EXPECT_LT(glm::distance(mergedBounds.Max(), partBounds.Max()), 1e-4f);
    const eng::Bounds box =
        eng::TransformBounds(glm::inverse(food->GetTransform().Find("Spin")->LocalToWorld()),
                             food->GetComponentsInChildren<eng::MeshRenderer>(true).back()->WorldBounds());
    EXPECT_TRUE(glm::all(glm::lessThanEqual(box.Min(), partBounds.Min() + 1e-4f)));
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(box.Max(), partBounds.Max() - 1e-4f)));
}

} // namespace
