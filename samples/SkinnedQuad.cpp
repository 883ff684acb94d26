/*
 * Generates a two-bone skinned strip and bends it by turning its upper bone. OnCreate turns the
 * data from MakeSkinnedQuadData into a mesh, creates the bones and hands both to a renderer;
 * Update then only advances the time and sets the bone's angle. The bone order and the half-height
 * joint appear in the weights, the bind poses and the bone objects, and must agree in all three.
 */
#include "samples/SkinnedQuad.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Samples {
namespace {

// Plenty for a smooth bend, and far within 16-bit vertex numbers.
constexpr int kMaxRows = 256;

} // namespace

void SkinnedQuad::DeclareFields(eng::FieldList<SkinnedQuad>& f) {
    f.Add("rows", &SkinnedQuad::rows);
    f.Add("width", &SkinnedQuad::width);
    f.Add("height", &SkinnedQuad::height);
    f.Add("swingDegrees", &SkinnedQuad::swingDegrees);
    f.Add("swingPeriod", &SkinnedQuad::swingPeriod);
    f.Add("material", &SkinnedQuad::material);
}

eng::SkinnedMeshData MakeSkinnedQuadData(int rows, float width, float height) {
    // At least three rows give one between foot and top to bend at, and keep rows - 1 below from
    // being zero.
    rows = std::clamp(rows, 3, kMaxRows);
    eng::SkinnedMeshData data;
    for (int r = 0; r < rows; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rows - 1);
        // With 5 rows t runs 0, 0.25, 0.5, 0.75, 1 and this gives 0, 0, 0.5, 1, 1.
        const float upper = std::clamp((t - 0.25f) * 2.0f, 0.0f, 1.0f);
        for (int side = 0; side < 2; ++side) {
            eng::MeshVertex v;
            v.position = {(static_cast<float>(side) - 0.5f) * width, t * height, 0.0f};
            v.normal = {0.0f, 0.0f, -1.0f};
            v.uv = {static_cast<float>(side), t};
            data.mesh.vertices.push_back(v);
            eng::VertexSkin skin;
            skin.bones = {0, 1, 0, 0};
            // The two weights add up to 1 for every row, as the mesh is created with
            // WeightSums::Refuse. The last two slots are unused and weigh nothing.
            skin.weights = {1.0f - upper, upper, 0.0f, 0.0f};
            data.skin.push_back(skin);
        }
    }
    // Facing -z: seen from there, each triangle winds clockwise (see MeshData.h).
    for (int r = 0; r + 1 < rows; ++r) {
        // Row r holds vertices 2r and 2r + 1, so r = 1 joins 2 and 3 to 4 and 5. At 256 rows the
        // highest number is 511.
        const auto left = static_cast<std::uint16_t>(2 * r);
        const auto right = static_cast<std::uint16_t>(left + 1);
        const auto upLeft = static_cast<std::uint16_t>(left + 2);
        const auto upRight = static_cast<std::uint16_t>(left + 3);
        data.mesh.indices.insert(data.mesh.indices.end(), {left, upLeft, right, right, upLeft, upRight});
    }
    // Mesh space to each bone's space as modelled: the inverse of where the bone stands.
    data.bindPoses = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), {0.0f, -0.5f * height, 0.0f})};
    return data;
}

void SkinnedQuad::OnCreate() {
    std::string error;
    auto mesh =
        eng::SkinnedMesh::Create(MakeSkinnedQuadData(rows, width, height), eng::WeightSums::Refuse, &error);
    // On failure m_upperBone stays empty, which makes Update do nothing.
    if (!mesh) {
        eng::Log::Error("SkinnedQuad: " + error);
        return;
    }
    // The bones stand where the bind poses say they stood.
    eng::SceneObject* lower = eng::SceneObject::Create("LowerBone", &GetTransform());
    eng::SceneObject* upper = eng::SceneObject::Create("UpperBone", &lower->GetTransform());
    upper->GetTransform().SetLocalPosition({0.0f, 0.5f * height, 0.0f});
    m_upperBone.Reset(upper);

    auto* renderer = Object().AddComponent<eng::SkinnedMeshRenderer>();
    renderer->SetSharedMesh(std::move(mesh));
    renderer->SetSharedMaterial(material);
    // Same order as the bind poses and the bone numbers in the weights: 0 is the lower bone, 1 the
    // upper.
    renderer->bones = {lower, upper};
}

float SkinnedQuad::SwingAngle(double seconds) const {
    // Written as a negation so that NaN, too, means no swing.
    if (!(swingPeriod > 0.0f)) return 0.0f;
    // With a period of 2 s and 40 degrees the angle is 40 at 0.5 s, about 0 at 1 s and -40 at 1.5
    // s.
    const double phase = 2.0 * glm::pi<double>() * seconds / swingPeriod;
    return swingDegrees * static_cast<float>(std::sin(phase));
}

void SkinnedQuad::Update() {
    eng::SceneObject* upper = m_upperBone.Get();
    if (upper == nullptr) return;
    m_time += eng::Time::DeltaTime();
    upper->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, SwingAngle(m_time)});
}

void RegisterSampleTypes() {
    eng::TypeRegistry::RegisterComponent<SkinnedQuad>("Samples::SkinnedQuad");
}

} // namespace Samples
