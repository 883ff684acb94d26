#pragma once
// A mesh uploaded to the GPU, keeping its local bounds and triangle count.
// Its vertex array also has the per-instance attributes wired to the
// renderer's instance buffer, so one draw call can place many copies.

#include "engine/render/Bounds.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshShape.h"

#include <span>
#include <string>

namespace eng {

struct VertexSkin;

class Mesh {
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Uploads `data`. Needs a current GL context. The CPU data is kept only
    // as bounds and counts, so the mesh can be measured without a context.
    [[nodiscard]] bool Upload(const MeshData& data);
    // The same with each vertex's bones and weights (one per vertex), for
    // the skinned programs.
    [[nodiscard]] bool UploadSkinned(const MeshData& data, std::span<const VertexSkin> skin);
    // Sets bounds and counts without GPU buffers (for headless logic and
    // tests that never draw).
    void SetCpuOnly(const MeshData& data);

    [[nodiscard]] const Bounds& LocalBounds() const { return m_bounds; }
    [[nodiscard]] int IndexCount() const { return m_indexCount; }
    [[nodiscard]] int TriangleCount() const { return m_indexCount / 3; }
    [[nodiscard]] bool IsUploaded() const { return m_vao != 0; }
    [[nodiscard]] unsigned Vao() const { return m_vao; }

    // A coarser version of this mesh that draws within half a pixel of it
    // while the mesh's round parts (radius 0.5 in mesh units, as in every
    // built-in curved shape) stay below `limit` on screen (see
    // MeshDetailLimit). The renderer picks it per object; null: none. The
    // coarser mesh must outlive this one's use.
    void SetCoarser(const Mesh* coarser, const DetailLimit& limit) {
        m_coarser = coarser;
        m_coarserLimit = limit;
    }
    [[nodiscard]] const Mesh* Coarser() const { return m_coarser; }
    [[nodiscard]] const DetailLimit& CoarserLimit() const { return m_coarserLimit; }

    std::string name;

private:
    void Release();
    unsigned m_vao = 0;
    unsigned m_vbo = 0;
    unsigned m_skinVbo = 0;
    unsigned m_ibo = 0;
    int m_indexCount = 0;
    Bounds m_bounds;
    const Mesh* m_coarser = nullptr;
    DetailLimit m_coarserLimit{0.0f, 0.0f};
};

// Vertex attribute slots shared by the mesh vertex arrays and the shaders.
namespace attrib {
constexpr unsigned Position = 0;
constexpr unsigned Normal = 1;
constexpr unsigned Uv = 2;
// Per instance: three rows of the affine world matrix, a colour tint, and
// (glow, unused, unused, unused).
constexpr unsigned InstanceRow0 = 3;
constexpr unsigned InstanceRow1 = 4;
constexpr unsigned InstanceRow2 = 5;
constexpr unsigned InstanceTint = 6;
constexpr unsigned InstanceParams = 7;
// Skinned meshes: four bone numbers and their four weights.
constexpr unsigned BoneIndices = 8;
constexpr unsigned BoneWeights = 9;
} // namespace attrib

} // namespace eng
