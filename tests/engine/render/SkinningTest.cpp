// The skinning maths with bones that are scene objects: a vertex on one bone
// follows it exactly, an even blend lies halfway between the two poses, the
// posed bounds hold every vertex and follow the bones, and skin data that
// does not add up is normalised or refused (changing nothing).

#include "engine/render/Skinning.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/VectorExpect.h"

#include "SkinnedStrip.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::ExpectNear;

using test_support::MakeSkinnedStrip;

// Two bones as scene objects (the upper one a child of the lower one) and a
// skinned renderer whose bones they are, standing as the strip was modelled.
struct Rig {
    eng::SceneObject* root = nullptr;
    eng::SceneObject* lower = nullptr;
    eng::SceneObject* upper = nullptr;
    eng::SkinnedMeshRenderer* renderer = nullptr;

    explicit Rig(float height = 2.0f) {
        root = eng::SceneObject::Create("Strip");
        lower = eng::SceneObject::Create("Lower", &root->GetTransform());
        upper = eng::SceneObject::Create("Upper", &lower->GetTransform());
        // Half the height is also where the strip's second bind pose puts bone 1. At rest that
        // pose's shift of -1 cancels the bone's +1 for a height of 2, so the palette leaves
        // vertices where they were modelled.
        upper->GetTransform().SetLocalPosition({0.0f, 0.5f * height, 0.0f});
        renderer = root->AddComponent<eng::SkinnedMeshRenderer>();
        std::string error;
        renderer->SetSharedMesh(
            eng::SkinnedMesh::Create(MakeSkinnedStrip(5, height), eng::WeightSums::Refuse, &error));
        // A constructor cannot use ASSERT_NE, which returns from the function on failure, hence
        // the non-fatal check.
        EXPECT_NE(renderer->SharedMesh(), nullptr) << error;
        // The order is the bone numbering of the skin data: 0 for lower, 1 for upper.
        renderer->bones = {lower, upper};
    }

    // Reads the bones as they stand now, so call it again after each Apply. BoneToWorld gives a
    // matrix per bone, and ComputeBonePalette joins each with its bind pose to lead from mesh
    // space to world.
    [[nodiscard]] std::vector<glm::mat4> Palette() const {
        std::vector<glm::mat4> boneToWorld;
        EXPECT_TRUE(renderer->BoneToWorld(boneToWorld));
        std::vector<glm::mat4> palette;
        eng::ComputeBonePalette(boneToWorld, renderer->SharedMesh()->Data().bindPoses, palette);
        return palette;
    }
};

// Sets the bone numbers and leaves the weights at VertexSkin's defaults, which the callers count
// on to put the full weight on the first slot.
eng::VertexSkin OnBone(std::uint8_t bone) {
    eng::VertexSkin skin;
    skin.bones = {bone, 0, 0, 0};
    return skin;
}

// Positions and angles are local, the angles in degrees. The lower bone's position is not part of
// a pose, nor is the upper one's.
struct Pose {
    const char* name;
    glm::vec3 rootPosition;
    glm::vec3 lowerEuler;
    glm::vec3 upperEuler;
    glm::vec3 upperScale;
};

// Tests pick entries 0 (at rest) and 1 (upper bent) by index, so those two have to keep their
// places; new poses can go at the end.
const Pose kPoses[] = {
    {"as modelled", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {"upper bent about z", {0, 0, 0}, {0, 0, 0}, {0, 0, 70}, {1, 1, 1}},
    {"both bent, moved away", {3, -1, 2}, {0, 30, -20}, {15, 0, 60}, {1, 1, 1}},
    {"upper squashed", {0, 0, 0}, {0, 0, 10}, {0, 0, -40}, {1.5f, 0.5f, 1}},
};

// Writes every transform value the pose holds, so nothing of the previous one lingers and poses
// can be applied in any order.
void Apply(const Pose& pose, Rig& rig) {
    rig.root->GetTransform().SetLocalPosition(pose.rootPosition);
    rig.lower->GetTransform().SetLocalEulerAngles(pose.lowerEuler);
    rig.upper->GetTransform().SetLocalEulerAngles(pose.upperEuler);
    rig.upper->GetTransform().SetLocalScale(pose.upperScale);
}

// Two routes must agree: the palette applied to the modelled point, and the bone's own transform
// applied to the point as seen from that bone at rest.
TEST(Skinning, AVertexOnOneBoneKeepsItsPlaceInThatBoneInEveryPose) {
    eng::Engine engine;
    Rig rig;
    // Modelled points (mesh space = world space at rest) and the bone each is weighted to in full.
    const struct {
        glm::vec3 point;
        std::uint8_t bone;
    } vertices[] = {{{0.5f, 0.2f, 0.0f}, 0}, {{-0.5f, 2.0f, 0.0f}, 1}, {{0.3f, 1.4f, -0.2f}, 1}};
    std::vector<glm::vec3> inBone;
    for (const auto& v : vertices) {
        const eng::Transform& bone = (v.bone == 0 ? rig.lower : rig.upper)->GetTransform();
        // Must run before the first Apply, while the rig is at rest: (-0.5, 2, 0) on the upper
        // bone at y = 1 is stored as (-0.5, 1, 0).
        inBone.push_back(bone.InverseTransformPoint(v.point));
    }
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(pose.name);
        Apply(pose, rig);
        const std::vector<glm::mat4> palette = rig.Palette();
        for (std::size_t i = 0; i < std::size(vertices); ++i) {
            const eng::Transform& bone = (vertices[i].bone == 0 ? rig.lower : rig.upper)->GetTransform();
            const glm::vec3 skinned = eng::SkinPosition(OnBone(vertices[i].bone), palette, vertices[i].point);
            ExpectNear(skinned, bone.TransformPoint(inBone[i]), 1e-5f, "vertex " + std::to_string(i));
        }
    }
}

TEST(Skinning, AnEvenBlendLiesHalfwayBetweenThePosesOfItsTwoBones) {
    eng::Engine engine;
    Rig rig;
    eng::VertexSkin even;
    even.bones = {0, 1, 0, 0};
    even.weights = {0.5f, 0.5f, 0.0f, 0.0f};
    const glm::vec3 point{0.5f, 1.0f, 0.0f};
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(pose.name);
        Apply(pose, rig);
        const std::vector<glm::mat4> palette = rig.Palette();
        const glm::vec3 onLower = eng::SkinPosition(OnBone(0), palette, point);
        const glm::vec3 onUpper = eng::SkinPosition(OnBone(1), palette, point);
        ExpectNear(eng::SkinPosition(even, palette, point), (onLower + onUpper) * 0.5f, 1e-5f, "blend");
    }
    // The bent poses part the two bones' positions, so "halfway" says something there.
    Apply(kPoses[1], rig);
    const std::vector<glm::mat4> bent = rig.Palette();
    // The point is 0.5 from the upper bone, and turning it by 70 degrees moves it 2 x 0.5 x
    // sin(35) = 0.574, just over the limit.
    EXPECT_GT(
        glm::length(eng::SkinPosition(OnBone(0), bent, point) - eng::SkinPosition(OnBone(1), bent, point)),
        0.5f);
}

TEST(Skinning, PosedBoundsHoldEveryVertexAndFollowTheBones) {
    eng::Engine engine;
    Rig rig;
    const eng::SkinnedMeshData& data = rig.renderer->SharedMesh()->Data();
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(pose.name);
        Apply(pose, rig);
        const std::vector<glm::mat4> palette = rig.Palette();
        eng::Bounds b = rig.renderer->WorldBounds();
        // Room for rounding: extreme vertices lie right on the faces of the box, and the strip has
        // no depth at rest.
        b.extents += glm::vec3(1e-5f);
        for (std::size_t v = 0; v < data.mesh.vertices.size(); ++v)
            EXPECT_TRUE(b.Contains(eng::SkinPosition(data.skin[v], palette, data.mesh.vertices[v].position)))
                << "vertex " << v;
    }
    Apply(kPoses[0], rig);
    const eng::Bounds rest = rig.renderer->WorldBounds();
    ExpectNear(rest.Min(), {-0.5f, 0.0f, 0.0f}, 1e-5f, "rest min");
    ExpectNear(rest.Max(), {0.5f, 2.0f, 0.0f}, 1e-5f, "rest max");
    // Bending the upper half over to the left lowers the top and reaches out
    // to the left; moving the whole rig moves the box with it.
    rig.upper->GetTransform().SetLocalEulerAngles({0, 0, 90});
    // The upper half's points at x = 0.5 end at y = 1 + 0.5 = 1.5 and its top at x = -1, which the
    // limits below leave a little room around.
    const eng::Bounds bent = rig.renderer->WorldBounds();
    EXPECT_LT(bent.Max().y, 1.6f);
    EXPECT_LT(bent.Min().x, -0.9f);
    rig.root->GetTransform().SetLocalPosition({0, 0, 5});
    EXPECT_NEAR(rig.renderer->WorldBounds().center.z, bent.center.z + 5.0f, 1e-5f);
}

TEST(Skinning, WithoutItsBonesTheRendererDrawsNothingWarnsOnceAndReportsItsRestBox) {
    eng::Engine engine;
    Rig rig;
    rig.root->GetTransform().SetLocalPosition({2, 0, 0});
    // Bent so that the box can tell the two apart: following the bones the top would be 1.5, while
    // the rest box keeps it at 2.0 and moves with the root, 0.5 + 2 = 2.5.
    rig.upper->GetTransform().SetLocalEulerAngles({0, 0, 90});
    std::vector<glm::mat4> boneToWorld;
    rig.renderer->bones.pop_back();
    eng::LogCapture log;
    EXPECT_FALSE(rig.renderer->BoneToWorld(boneToWorld)) << "one bone fewer than the mesh has";
    EXPECT_FALSE(rig.renderer->BoneToWorld(boneToWorld));
    EXPECT_EQ(log.CountOf(eng::LogLevel::Warning), 1) << "warned once";
    EXPECT_TRUE(log.Contains("SkinnedMeshRenderer on 'Strip': 1 bones for a mesh of 2; it is not drawn"));
    ExpectNear(rig.renderer->WorldBounds().Max(), {2.5f, 2.0f, 0.0f}, 1e-5f, "rest box");
    rig.renderer->bones.push_back(rig.upper);
    EXPECT_TRUE(rig.renderer->BoneToWorld(boneToWorld));
    // The list keeps two entries here, so the count is right and the destroyed object itself must
    // be noticed.
    eng::Engine::DestroyImmediate(rig.upper);
    EXPECT_FALSE(rig.renderer->BoneToWorld(boneToWorld)) << "a destroyed bone";
}

// --- checking skin data ------------------------------------------------------

struct WeightCase {
    const char* name;
    glm::vec4 weights;
    std::array<std::uint8_t, 4> bones;
    eng::WeightSums sums;
    bool accepted;
    glm::vec4 result;  // the weights after, when accepted
    const char* error; // part of the message, when refused
};

// 0.5 and 0.3 divided by 0.8 give 0.625 and 0.375. The negative case sums to 1 and is still
// refused, so each weight is checked as well as the sum. A bone may fill several slots, as 1, 0,
// 1, 0 does, and a bone number past the end matters where its weight is not zero.
const WeightCase kWeightCases[] = {
    {"sum 0.8 normalised",
     {0.5f, 0.3f, 0, 0},
     {0, 1, 0, 0},
     eng::WeightSums::Normalise,
     true,
     {0.625f, 0.375f, 0, 0},
     ""},
    {"sum 1.2 normalised",
     {0.6f, 0.6f, 0, 0},
     {0, 1, 0, 0},
     eng::WeightSums::Normalise,
     true,
     {0.5f, 0.5f, 0, 0},
     ""},
    {"sum 0.8 refused",
     {0.5f, 0.3f, 0, 0},
     {0, 1, 0, 0},
     eng::WeightSums::Refuse,
     false,
     {},
     "vertex 3: weights sum to 0.8, not 1"},
    {"rounding is one",
     {0.3334f, 0.3333f, 0.3333f, 0},
     {0, 1, 0, 0},
     eng::WeightSums::Refuse,
     true,
     {0.3334f, 0.3333f, 0.3333f, 0},
     ""},
    {"four bones",
     {0.1f, 0.2f, 0.3f, 0.4f},
     {1, 0, 1, 0},
     eng::WeightSums::Refuse,
     true,
     {0.1f, 0.2f, 0.3f, 0.4f},
     ""},
    {"no weight", {0, 0, 0, 0}, {0, 1, 0, 0}, eng::WeightSums::Normalise, false, {}, "vertex 3: no weight"},
    {"negative weight",
     {1.5f, -0.5f, 0, 0},
     {0, 1, 0, 0},
     eng::WeightSums::Normalise,
     false,
     {},
     "vertex 3: weight -0.5"},
    {"not a number",
     {std::numeric_limits<float>::quiet_NaN(), 1, 0, 0},
     {0, 1, 0, 0},
     eng::WeightSums::Normalise,
     false,
     {},
     "vertex 3: weight nan"},
    {"bone past the last",
     {0.5f, 0.5f, 0, 0},
     {0, 2, 0, 0},
     eng::WeightSums::Normalise,
     false,
     {},
     "vertex 3: bone 2 of 2"},
    {"unweighted slot may name any bone",
     {1, 0, 0, 0},
     {0, 9, 9, 9},
     eng::WeightSums::Refuse,
     true,
     {1, 0, 0, 0},
     ""},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const WeightCase& c, std::ostream* out) {
    *out << c.name;
}

class SkinWeights : public ::testing::TestWithParam<WeightCase> {};

TEST_P(SkinWeights, AreNormalisedOrRefusedAsAsked) {
    const WeightCase& c = GetParam();
    eng::SkinnedMeshData data = MakeSkinnedStrip();
    // Vertex 3 gets the case's weights; when normalising, vertex 0 gets a
    // sum to scale too, so a refusal of vertex 3 shows it changed nothing.
    if (c.sums == eng::WeightSums::Normalise) data.skin[0].weights = {0.25f, 0.25f, 0, 0};
    data.skin[3].weights = c.weights;
    data.skin[3].bones = c.bones;
    // Copied after the edits, so it holds the exact input of PrepareSkin. Vertex 0 comes before
    // vertex 3: scaling in place while checking would have turned its 0.25 into 0.5 by the time 3
    // is refused.
    const eng::SkinnedMeshData before = data;
    std::string error;
    const bool ok = eng::PrepareSkin(data, c.sums, &error);
    ASSERT_EQ(ok, c.accepted) << error;
    if (ok) {
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(data.skin[3].weights[k], c.result[k], 1e-6f) << "weight " << k;
    } else {
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Bytes are compared because the case with a NaN weight would fail ==, NaN being unequal
        // to itself.
        for (std::size_t v = 0; v < data.skin.size(); ++v)
            EXPECT_EQ(std::memcmp(&data.skin[v].weights, &before.skin[v].weights, sizeof(glm::vec4)), 0)
                << "vertex " << v;
    }
}

// GoogleTest accepts letters, digits and underscores in case names, so "sum 0.8 normalised"
// becomes sum_0_8_normalised. Names must stay distinct after this.
std::string CaseName(const ::testing::TestParamInfo<WeightCase>& param) {
    std::string name = param.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinWeights, ::testing::ValuesIn(kWeightCases), CaseName);

// The strip has 10 vertices, numbered 0 to 9, and 2 bind poses; each case spoils one part of it.
// PrepareSkin must name the fault and SkinnedMesh::Create, given the same data, must return null.
TEST(SkinData, ThatDoesNotFitTheMeshIsRefusedNamingWhatIsWrong) {
    const struct {
        const char* error;
        std::function<void(eng::SkinnedMeshData&)> spoil;
    } cases[] = {
        {"10 vertices but 9 skin entries", [](eng::SkinnedMeshData& d) { d.skin.pop_back(); }},
        {"0 bind poses", [](eng::SkinnedMeshData& d) { d.bindPoses.clear(); }},
        {"33 bind poses", [](eng::SkinnedMeshData& d) { d.bindPoses.resize(33, glm::mat4(1.0f)); }},
        {"bind pose 1 is not finite",
         [](eng::SkinnedMeshData& d) { d.bindPoses[1][3][0] = std::numeric_limits<float>::infinity(); }},
        {"index 2: vertex 10 of 10", [](eng::SkinnedMeshData& d) { d.mesh.indices[2] = 10; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        eng::SkinnedMeshData data = MakeSkinnedStrip();
        c.spoil(data);
        std::string error;
        EXPECT_FALSE(eng::PrepareSkin(data, eng::WeightSums::Normalise, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(eng::SkinnedMesh::Create(data, eng::WeightSums::Normalise, &error), nullptr);
    }
    std::string error;
    // With everything left empty, the message must name the vertices.
    EXPECT_EQ(eng::SkinnedMesh::Create(eng::SkinnedMeshData{}, eng::WeightSums::Normalise, &error), nullptr);
    EXPECT_NE(error.find("needs vertices"), std::string::npos) << error;
}

} // namespace
