/*
 * Renders into an offscreen target on the shared GL context, reads it back or saves it as a PNG,
 * and parses screenshot requests. Create makes the context current before building the target;
 * after CreateInBackground the drawing thread must call MakeCurrent itself. Attach points the
 * engine's RenderSystem at the target's framebuffer.
 */
#include "engine/platform/HeadlessScreen.h"

#include "engine/core/Engine.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Screen.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"

#include <charconv>

namespace eng {

std::unique_ptr<HeadlessScreen> HeadlessScreen::Create(glm::ivec2 size, int samples, std::string* error) {
    if (size.x <= 0 || size.y <= 0 || size.x > 16384 || size.y > 16384) {
        if (error != nullptr) *error = "screen size out of range";
        return nullptr;
    }
    if (OffscreenContext::Shared(error) == nullptr) return nullptr;
    std::unique_ptr<HeadlessScreen> screen(new HeadlessScreen());
    screen->m_target = std::make_unique<RenderTarget>();
    if (!screen->m_target->Create(size.x, size.y, samples)) {
        if (error != nullptr) *error = "cannot create a render target of that size";
        return nullptr;
    }
    screen->m_size = size;
    return screen;
}

std::future<HeadlessScreenStart> HeadlessScreen::CreateInBackground(glm::ivec2 size, int samples) {
    // The future's destructor waits for the thread, so dropping the result at once makes the call
    // block.
    return std::async(std::launch::async, [size, samples] {
        HeadlessScreenStart start;
        start.screen = Create(size, samples, &start.error);
        // Create has returned by now, so a target from a failed attempt was already destroyed
        // while the context was current.
        OffscreenContext::LeaveThread();
        return start;
    });
}

void HeadlessScreen::MakeCurrent() {
    (void)OffscreenContext::Shared(nullptr);
}

// Defined here because the unique_ptr needs the complete RenderTarget, which the header only
// declares.
HeadlessScreen::~HeadlessScreen() = default;

bool HeadlessScreen::Attach(std::string* error) {
    Screen::SetSize(m_size.x, m_size.y);
    if (!Engine::Exists()) {
        if (error != nullptr) *error = "no engine";
        return false;
    }
    return Engine::Get().GetOrCreateSystem<RenderSystem>().SetOutput(m_target->DrawFramebuffer(), m_size.x,
                                                                     m_size.y, error);
}

void HeadlessScreen::Finish() {
    glFinish();
}

void HeadlessScreen::ReadPixels(std::vector<std::uint8_t>& pixels) {
    m_target->ReadPixels(pixels);
}

bool HeadlessScreen::SavePng(const std::string& path, std::string* error) {
    ReadPixels(m_pixels);
    // Alpha is every fourth byte from index 3; setting it to 255 makes the PNG opaque whatever
    // blending left in the target.
    for (std::size_t i = 3; i < m_pixels.size(); i += 4)
        m_pixels[i] = 255;
    return eng::SavePng(path, m_size.x, m_size.y, m_pixels.data(), error);
}

bool ParseScreenshotRequest(const std::string& text, ScreenshotRequest& out, std::string* error) {
    // The first colon splits, so "120:a:b.png" gives frame 120 and file "a:b.png".
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        if (error != nullptr) *error = "expected FRAME:FILE, got '" + text + "'";
        return false;
    }
    std::uint64_t frame = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + colon, frame);
    // Stopping before the colon rejects "12x:a.png"; a number too large for 64 bits fails through
    // ec.
    if (ec != std::errc() || end != text.data() + colon) {
        if (error != nullptr) *error = "bad frame number in '" + text + "'";
        return false;
    }
    if (frame == 0) {
        if (error != nullptr) *error = "frames count from 1; frame 0 is before the first frame is drawn";
        return false;
    }
    out.frame = frame;
    out.file = text.substr(colon + 1);
    return true;
}

} // namespace eng
