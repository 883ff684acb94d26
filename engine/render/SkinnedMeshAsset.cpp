/*
 * Builds a SkinnedMesh from parsed JSON and throws EngineError at the first fault. Parse reads
 * bones, then vertices, then triangles into one SkinnedMeshData, and hands each reader a path such
 * as "vertices[3]" for its error messages. The readers check the shape and range of single values.
 * Rules that need the whole mesh, such as bone numbers against the real bone count and the sums of
 * weights, are left to SkinnedMesh::Create, whose error text is thrown in the same form.
 */
#include "engine/render/SkinnedMeshAsset.h"

#include "engine/core/EngineError.h"
#include "engine/core/MathUtil.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace eng {
namespace {

using Json = nlohmann::json;

class SkinnedMeshParser {
public:
    explicit SkinnedMeshParser(const std::string& file) : m_file(file) {}

    std::shared_ptr<SkinnedMesh> Parse(const Json& root) {
        if (!root.is_object()) Fail("", "expected an object");
        // An unknown key is refused rather than skipped, so a misspelt optional key cannot quietly
        // leave its default in force. The value of "kind" is not looked at here.
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "kind" && it.key() != "weightSums" && it.key() != "bones" &&
                it.key() != "vertices" && it.key() != "triangles")
                Fail(it.key(), "unknown key");
        WeightSums sums = WeightSums::Refuse;
        if (root.contains("weightSums")) {
            // Indexing a const Json by an absent key is undefined, so contains is asked first,
            // here and in the readers below.
            const Json& j = root["weightSums"];
            if (j == "normalise")
                sums = WeightSums::Normalise;
            else if (j != "refuse")
                Fail("weightSums", "expected \"normalise\" or \"refuse\"");
        }
        SkinnedMeshData data;
        const Json& bones = Array(root, "bones");
        for (std::size_t i = 0; i < bones.size(); ++i)
            data.bindPoses.push_back(BindPose(bones[i], "bones[" + std::to_string(i) + "]"));
        const Json& vertices = Array(root, "vertices");
        for (std::size_t i = 0; i < vertices.size(); ++i)
            Vertex(vertices[i], "vertices[" + std::to_string(i) + "]", data);
        const Json& triangles = Array(root, "triangles");
        // The triangles come after the vertices because their numbers are checked against the
        // vertex count.
        for (std::size_t i = 0; i < triangles.size(); ++i)
            Triangle(triangles[i], "triangles[" + std::to_string(i) + "]", vertices.size(), data);
        std::string error;
        auto mesh = SkinnedMesh::Create(std::move(data), sums, &error);
        // Create's message already names its place in the mesh, so no path is added.
        if (!mesh) Fail("", error);
        return mesh;
    }

private:
    [[noreturn]] void Fail(const std::string& where, const std::string& message) const {
        throw EngineError(m_file + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    const Json& Array(const Json& root, const char* key) const {
        if (!root.contains(key) || !root[key].is_array() || root[key].empty())
            Fail(key, "expected a non-empty array");
        return root[key];
    }

    float Number(const Json& j, const std::string& where) const {
        if (!j.is_number()) Fail(where, "expected a number");
        const double d = j.get<double>();
        // Tested as a double, before the cast: 1e39 is finite here but lies beyond the largest
        // float, about 3.4e38.
        if (!std::isfinite(d) || std::abs(d) > 1e30) Fail(where, "number out of range");
        return static_cast<float>(d);
    }

    // Compares in 64 bits before narrowing, so 4294967297 is refused instead of wrapping to 1.
    // Parsed non-negative integers are held as unsigned, while numbers built in code may be
    // signed, hence the two branches. With a limit of 32, 31 passes; 32, -1 and 2.0 are refused.
    unsigned Whole(const Json& j, const std::string& where, unsigned limit) const {
        const bool inRange = j.is_number_unsigned()
                                 ? j.get<std::uint64_t>() < limit
                                 : j.is_number_integer() && j.get<std::int64_t>() >= 0 &&
                                       j.get<std::int64_t>() < static_cast<std::int64_t>(limit);
        if (!inRange) Fail(where, "expected a whole number below " + std::to_string(limit));
        return static_cast<unsigned>(j.get<std::uint64_t>());
    }

    template <int N> glm::vec<N, float> Vector(const Json& j, const std::string& where) const {
        if (!j.is_array() || j.size() != N) Fail(where, "expected " + std::to_string(N) + " numbers");
        glm::vec<N, float> v(0.0f);
        for (int k = 0; k < N; ++k)
            v[k] = Number(j[static_cast<std::size_t>(k)], where);
        return v;
    }

    // Optional keys stay optional: this refuses only keys outside the list, and the caller tests
    // for those it requires.
    void CheckKeys(const Json& j, const std::string& where, std::initializer_list<const char*> known) const {
        if (!j.is_object()) Fail(where, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            for (const char* k : known)
                found = found || it.key() == k;
            if (!found) Fail(where + "." + it.key(), "unknown key");
        }
    }

    glm::mat4 BindPose(const Json& j, const std::string& where) const {
        CheckKeys(j, where, {"position", "rotation", "scale"});
        const glm::vec3 position =
            j.contains("position") ? Vector<3>(j["position"], where + ".position") : glm::vec3(0.0f);
        const glm::vec3 euler =
            j.contains("rotation") ? Vector<3>(j["rotation"], where + ".rotation") : glm::vec3(0.0f);
        const glm::vec3 scale =
            j.contains("scale") ? Vector<3>(j["scale"], where + ".scale") : glm::vec3(1.0f);
        // A zero on any axis flattens the bone's space, and the matrix below would have no
        // inverse.
        if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) Fail(where + ".scale", "a scale of 0");
        // Applied right to left: scale, then rotation, then position. The inverse leads from mesh
        // space into the bone's space, so for an unturned bone at (0, 1, 0) the mesh point (0, 1,
        // 0) becomes the bone's origin.
        const glm::mat4 placed = glm::translate(glm::mat4(1.0f), position) *
                                 glm::mat4_cast(EulerToQuat(euler)) * glm::scale(glm::mat4(1.0f), scale);
        return glm::inverse(placed);
    }

    void Vertex(const Json& j, const std::string& where, SkinnedMeshData& data) const {
        CheckKeys(j, where, {"position", "normal", "uv", "bones", "weights"});
        MeshVertex v;
        if (!j.contains("position")) Fail(where + ".position", "missing");
        v.position = Vector<3>(j["position"], where + ".position");
        if (j.contains("normal")) v.normal = Vector<3>(j["normal"], where + ".normal");
        if (j.contains("uv")) v.uv = Vector<2>(j["uv"], where + ".uv");
        if (!j.contains("bones") || !j["bones"].is_array() || j["bones"].empty() ||
            j["bones"].size() > static_cast<std::size_t>(kMaxBonesPerVertex))
            Fail(where + ".bones", "expected 1 to 4 bone numbers");
        const Json& bones = j["bones"];
        if (!j.contains("weights") || !j["weights"].is_array() || j["weights"].size() != bones.size())
            Fail(where + ".weights", "expected one weight per bone");
        VertexSkin skin;
        // Slots the file does not fill must weigh nothing: with two bones listed, slots 2 and 3
        // keep weight 0 and their bone number is ignored.
        skin.weights = glm::vec4(0.0f);
        for (std::size_t k = 0; k < bones.size(); ++k) {
            const std::string bone = where + ".bones[" + std::to_string(k) + "]";
            // The limit is the most bones a mesh may have, which also fits the 8-bit slot. Whether
            // the bone exists in this mesh is checked later, by PrepareSkin.
            skin.bones[k] =
                static_cast<std::uint8_t>(Whole(bones[k], bone, static_cast<unsigned>(kMaxSkinBones)));
            skin.weights[static_cast<int>(k)] = Number(j["weights"][k], where + ".weights");
        }
        // Both lists grow together, which keeps the one skin entry per vertex that PrepareSkin
        // demands.
        data.mesh.vertices.push_back(v);
        data.skin.push_back(skin);
    }

    void Triangle(const Json& j, const std::string& where, std::size_t vertexCount,
                  SkinnedMeshData& data) const {
        if (!j.is_array() || j.size() != 3) Fail(where, "expected three vertex numbers");
        // Indices are stored in 16 bits, so vertices past 65535 cannot be named even when the file
        // has them. With 4 vertices the limit is 4 and the numbers 0 to 3 pass.
        const auto limit = static_cast<unsigned>(std::min<std::size_t>(vertexCount, 65536));
        for (std::size_t k = 0; k < 3; ++k)
            data.mesh.indices.push_back(static_cast<std::uint16_t>(Whole(j[k], where, limit)));
    }

    // A reference, not a copy: the string must outlive the parser, as it does in ParseSkinnedMesh,
    // where the parser lives for one expression.
    const std::string& m_file;
};

} // namespace

std::shared_ptr<SkinnedMesh> ParseSkinnedMesh(const std::string& file, const nlohmann::json& root) {
    return SkinnedMeshParser(file).Parse(root);
}

} // namespace eng
