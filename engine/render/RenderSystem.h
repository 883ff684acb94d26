#pragma once
// The render step of the frame loop: draws the enabled mesh renderers,
// skinned mesh renderers and particle systems through the main camera and light into the output the
// host set (the window, or an offscreen target in headless runs). Without
// an output nothing is drawn, so logic runs need no GL context. The UI
// step draws its canvases afterwards into the same output (see
// engine/ui/UiSystem.h).

#include "engine/core/System.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShape.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"

#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <vector>

namespace eng {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;

class RenderSystem : public System {
public:
    RenderSystem();
    ~RenderSystem() override;

    [[nodiscard]] int Priority() const override { return 100; }
    void AfterLateUpdate() override;
    void Render() override;

    // Where frames go: a framebuffer of the current GL context (0 = the
    // window) and its size in pixels. The first call builds the GL side;
    // returns false (with `error`) when that fails, and nothing is drawn.
    [[nodiscard]] bool SetOutput(unsigned framebuffer, int width, int height, std::string* error = nullptr);
    void ClearOutput() { m_hasOutput = false; }
    [[nodiscard]] bool HasOutput() const { return m_hasOutput && m_graphicsReady; }
    [[nodiscard]] unsigned OutputFramebuffer() const { return m_framebuffer; }
    [[nodiscard]] glm::ivec2 OutputSize() const { return m_size; }

    // What the last frame cost (3D and UI).
    [[nodiscard]] const FrameStats& Stats() const { return m_stats; }
    [[nodiscard]] FrameStats& MutableStats() { return m_stats; }
    [[nodiscard]] UiRenderer& Ui() { return m_ui; }
    // Benchmarks: each pass of the following frames waits for the GPU and
    // its time goes to Stats().passMs.
    void SetPassTiming(bool on) {
        m_scene.SetPassTiming(on);
        m_ui.SetPassTiming(on);
    }
    [[nodiscard]] const Material& DefaultMaterial() const { return m_defaultMaterial; }

    [[nodiscard]] Camera* MainCamera() const { return m_cameras.empty() ? nullptr : m_cameras.front(); }

    // Renderers are drawn in the order they were added. Removing one leaves a
    // gap that is closed before the next frame is drawn: a level change
    // removes thousands, and erasing each would move the rest every time.
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(SkinnedMeshRenderer* r) { m_skinnedRenderers.push_back(r); }
    void Remove(SkinnedMeshRenderer* r) { RemoveFrom(m_skinnedRenderers, r); }
    void Add(Camera* c) { m_cameras.push_back(c); }
    void Remove(Camera* c) { RemoveFrom(m_cameras, c); }
    void Add(Light* l) { m_lights.push_back(l); }
    void Remove(Light* l) { RemoveFrom(m_lights, l); }
    void Add(ParticleSystem* p) { m_particleSystems.push_back(p); }
    void Remove(ParticleSystem* p) { RemoveFrom(m_particleSystems, p); }
    [[nodiscard]] int RendererCount() const {
        return static_cast<int>(m_renderers.size() - m_removedRenderers);
    }

private:
    template <class T> static void RemoveFrom(std::vector<T*>& list, T* item) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    [[nodiscard]] bool InitGraphics(std::string* error);
    void CloseRendererGaps();
    void SubmitSkinned(const SkinnedMeshRenderer& r);

    bool m_hasOutput = false;
    bool m_graphicsReady = false;
    bool m_graphicsFailed = false;
    unsigned m_framebuffer = 0;
    glm::ivec2 m_size{0, 0};
    FrameStats m_stats;
    SceneRenderer m_scene;
    UiRenderer m_ui;
    std::array<Mesh, MeshShapeCount> m_meshes;
    // Levels 1 .. MeshDetailCount - 1 of the shapes that have them (see MeshShape.h).
    std::array<std::array<Mesh, MeshDetailCount - 1>, MeshShapeCount> m_coarserMeshes;
    Material m_defaultMaterial;

    std::vector<MeshRenderer*> m_renderers; // null where one was removed
    std::size_t m_removedRenderers = 0;
    std::vector<SkinnedMeshRenderer*> m_skinnedRenderers;
    // Scratch for each skinned renderer's pose (kept: a steady frame does not allocate).
    std::vector<glm::mat4> m_boneToWorld;
    std::vector<glm::mat4> m_palette;
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    std::vector<ParticleSystem*> m_particleSystems;
};

} // namespace eng
