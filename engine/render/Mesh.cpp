#include "engine/render/Mesh.h"

#include "engine/render/GlFunctions.h"
#include "engine/render/SkinnedMeshData.h"

#include <cstddef>

namespace eng {

Mesh::~Mesh() {
    Release();
}

void Mesh::Release() {
    // A mesh that never uploaded has nothing to free, and must not read the
    // GL state: a headless run may be making its context on another thread.
    if (m_vao == 0 && m_vbo == 0 && m_ibo == 0 && m_skinVbo == 0) return;
    if (!GetGlCaps().loaded) return; // no GL context was ever made
    if (m_vao != 0) glDeleteVertexArrays(1, &m_vao);
    if (m_vbo != 0) glDeleteBuffers(1, &m_vbo);
    if (m_ibo != 0) glDeleteBuffers(1, &m_ibo);
    if (m_skinVbo != 0) glDeleteBuffers(1, &m_skinVbo);
    m_vao = m_vbo = m_ibo = m_skinVbo = 0;
}

void Mesh::SetCpuOnly(const MeshData& data) {
    m_bounds = data.bounds;
    m_indexCount = static_cast<int>(data.indices.size());
}

bool Mesh::Upload(const MeshData& data) {
    Release();
    SetCpuOnly(data);
    if (data.vertices.empty() || data.indices.empty()) return false;
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m_ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(attrib::Position);
    glVertexAttribPointer(attrib::Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(attrib::Normal);
    glVertexAttribPointer(attrib::Normal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(attrib::Uv);
    glVertexAttribPointer(attrib::Uv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    // Instance attributes are enabled here and pointed at the instance
    // buffer by the renderer before each draw.
    for (unsigned a = attrib::InstanceRow0; a <= attrib::InstanceParams; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

bool Mesh::UploadSkinned(const MeshData& data, std::span<const VertexSkin> skin) {
    if (skin.size() != data.vertices.size() || !Upload(data)) return false;
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_skinVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_skinVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size_bytes()), skin.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(VertexSkin));
    // Bone numbers arrive as floats (exact for 0..255), which every ES 3.0
    // and WebGL 2 context reads the same way.
    glEnableVertexAttribArray(attrib::BoneIndices);
    glVertexAttribPointer(attrib::BoneIndices, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(VertexSkin, bones)));
    glEnableVertexAttribArray(attrib::BoneWeights);
    glVertexAttribPointer(attrib::BoneWeights, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(VertexSkin, weights)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

} // namespace eng
