// Skinned mesh files: a good one loads by resource path (its weights
// normalised as it asks, its bones' places turned into bind poses) and a
// template's skinned renderer bends with its bone objects; a bad one is
// refused with the file and the place in it, and nothing is loaded.

#include "engine/render/SkinnedMeshAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/VectorExpect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Json = nlohmann::json;

TEST(SkinnedMeshFile, LoadsByPathAndBendsWithTheBonesOfATemplate) {
    eng::RegisterRenderTypes();
    eng::Resources::SetRoot(RUNNER_TEST_DIR "/data");
    const auto mesh = eng::Resources::Load<eng::SkinnedMesh>("Meshes/Strip");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->BoneCount(), 2);
    EXPECT_EQ(mesh->Data().mesh.indices.size(), 12u);
    // 0.4 + 0.4 scaled to sum to one; a sum of one stays.
    EXPECT_NEAR(mesh->Data().skin[2].weights.x, 0.5f, 1e-6f);
    EXPECT_NEAR(mesh->Data().skin[2].weights.y, 0.5f, 1e-6f);
    // Bone 1 stood at y = 1: its bind pose takes that point to its origin.
    test_support::ExpectNear(glm::vec3(mesh->Data().bindPoses[1] * glm::vec4(0, 1, 0, 1)), {0, 0, 0}, 1e-6f,
                             "bind pose");

    eng::Engine engine;
    eng::SceneObject* strip = eng::Instantiate("Scenes/SkinnedStrip");
    ASSERT_NE(strip, nullptr);
    auto* renderer = strip->GetComponent<eng::SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The template's renderer holds the very mesh loaded above, compared by pointer, so both paths
    // lead to one shared object.
    EXPECT_EQ(renderer->SharedMesh(), mesh);
    EXPECT_NEAR(renderer->WorldBounds().Max().y, 2.0f, 1e-5f);
    // Upper stands at y = 1. Turning it 90 degrees about z sends a point (0.5, 1) in its space to
    // (-1, 0.5), so the top falls from 2 to 1 + 0.5 = 1.5.
    strip->GetTransform().Find("Lower/Upper")->SetLocalEulerAngles({0, 0, 90});
    EXPECT_NEAR(renderer->WorldBounds().Max().y, 1.5f, 1e-5f) << "the upper half turned over to the left";
}

// A good file, spoiled one way per case.
Json GoodFile() {
    // One triangle on two bones, with each vertex's weights summing to 1. There is no weightSums
    // key, and the first case below shows that a sum of 0.8 is then refused.
    return Json::parse(R"({"kind": "skinnedMesh",
        "bones": [{"position": [0, 0, 0]}, {"position": [0, 1, 0], "rotation": [0, 0, 10]}],
        "vertices": [{"position": [0, 0, 0], "bones": [0], "weights": [1]},
                     {"position": [1, 0, 0], "bones": [0, 1], "weights": [0.5, 0.5]},
                     {"position": [0, 1, 0], "bones": [1], "weights": [1]}],
        "triangles": [[0, 2, 1]]})");
}

// Each case spoils a fresh copy of the good file in one place and names text that the exception
// must contain. The lambdas capture nothing, so they convert to plain function pointers.
TEST(SkinnedMeshFile, ThatIsBadIsRefusedNamingTheFileAndThePlace) {
    const struct {
        const char* error;
        void (*spoil)(Json&);
    } cases[] = {
        {"strip.json: vertex 1: weights sum to 0.8, not 1",
         [](Json& j) {
             j["vertices"][1]["weights"] = {0.4, 0.4};
         }},
        {"strip.json: vertex 1: bone 2 of 2",
         [](Json& j) {
             // Bones count from 0, so 2 is the first number past the end.
             j["vertices"][1]["bones"] = {0, 2};
         }},
        {"strip.json: vertices[1].weights: expected one weight per bone",
         [](Json& j) { j["vertices"][1]["weights"] = {1}; }},
        {"strip.json: vertices[2].bones: expected 1 to 4 bone numbers",
         [](Json& j) {
             // Five bones also no longer match the single weight; the expected message shows that
             // the bone count is reported first.
             j["vertices"][2]["bones"] = {0, 1, 0, 1, 0};
         }},
        {"strip.json: vertices[2].bones[0]: expected a whole number below 32",
         [](Json& j) { j["vertices"][2]["bones"] = {-1}; }},
        {"strip.json: vertices[0].position: expected 3 numbers",
         [](Json& j) {
             j["vertices"][0]["position"] = {0, 0};
         }},
        {"strip.json: vertices[0].colour: unknown key",
         [](Json& j) {
             j["vertices"][0]["colour"] = {1, 1, 1};
         }},
        {"strip.json: triangles[0]: expected a whole number below 3",
         [](Json& j) { j["triangles"][0][2] = 3; }},
        {"strip.json: bones[1].scale: a scale of 0",
         [](Json& j) {
             // A zero on one axis is enough: it flattens the bone's placement, which then has no
             // inverse.
             j["bones"][1]["scale"] = {1, 0, 1};
         }},
        {"strip.json: bones: expected a non-empty array", [](Json& j) { j["bones"] = Json::array(); }},
        {"strip.json: weightSums: expected \"normalise\" or \"refuse\"",
         [](Json& j) { j["weightSums"] = "fix"; }},
    };
    // The unspoiled file must parse, or the failures below would prove nothing about what was
    // spoiled.
    ASSERT_NO_THROW((void)eng::ParseSkinnedMesh("strip.json", GoodFile()));
    for (const auto& c : cases) {
        Json file = GoodFile();
        c.spoil(file);
        try {
            (void)eng::ParseSkinnedMesh("strip.json", file);
            // Reached when no exception came; it records the failure and the loop goes on to the
            // next case.
            ADD_FAILURE() << "accepted, expected: " << c.error;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    Json normalised = GoodFile();
    // The same 0.4 + 0.4 that the first case refuses is scaled by 1 / 0.8 once the file asks for
    // it.
    normalised["weightSums"] = "normalise";
    normalised["vertices"][1]["weights"] = {0.4, 0.4};
    EXPECT_NEAR(eng::ParseSkinnedMesh("strip.json", normalised)->Data().skin[1].weights.x, 0.5f, 1e-6f);
}

} // namespace
