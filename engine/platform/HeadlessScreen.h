#pragma once
// The screen of a headless run: an offscreen render target of any size on
// the process's offscreen GL context. Attached to an engine it becomes the
// render output and the game's screen size; after a frame it can be saved
// as a PNG.

#include <glm/vec2.hpp>

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class RenderTarget;
class HeadlessScreen;

// A screen made by HeadlessScreen::CreateInBackground: the screen, or null
// and why not.
struct HeadlessScreenStart {
    std::unique_ptr<HeadlessScreen> screen;
    std::string error;
};

class HeadlessScreen {
public:
    // `samples` > 1 smooths edges (multisampling). Null with `error` when
    // no GL context or target can be made.
    [[nodiscard]] static std::unique_ptr<HeadlessScreen> Create(glm::ivec2 size, int samples,
                                                                std::string* error);
    // Create on a thread of its own: loading the GL driver and making the
    // context take tens of milliseconds, which the caller spends on work
    // without GL (loading the game). The thread leaves the context current
    // nowhere; call MakeCurrent on the thread that draws, before any GL.
    [[nodiscard]] static std::future<HeadlessScreenStart> CreateInBackground(glm::ivec2 size, int samples);
    // Makes the process's offscreen context current on the calling thread.
    static void MakeCurrent();
    ~HeadlessScreen();

    // Makes this target the current engine's render output and sets the
    // screen size. Call once the engine exists (and again after resizing).
    [[nodiscard]] bool Attach(std::string* error);

    [[nodiscard]] glm::ivec2 Size() const { return m_size; }
    // Waits until the GL has finished every frame drawn so far.
    void Finish();
    // The last rendered frame, RGBA rows from the top.
    void ReadPixels(std::vector<std::uint8_t>& pixels);
    [[nodiscard]] bool SavePng(const std::string& path, std::string* error);

private:
    HeadlessScreen() = default;
    std::unique_ptr<RenderTarget> m_target;
    glm::ivec2 m_size{0, 0};
    std::vector<std::uint8_t> m_pixels;
};

// "FRAME:FILE" of --screenshot-at.
struct ScreenshotRequest {
    std::uint64_t frame = 0;
    std::string file;
};
[[nodiscard]] bool ParseScreenshotRequest(const std::string& text, ScreenshotRequest& out,
                                          std::string* error);

} // namespace eng
