/*
 * Finishes, on the calling thread, a screen whose making began in the background: Start launches
 * it, and the first Ready waits, attaches it and times both.
 */
#include "app/PendingScreen.h"

#include "engine/render/DefaultFont.h"

#include <chrono>

namespace app {

void PendingScreen::Start(glm::ivec2 size, int samples, bool attachToDraw) {
    m_start = eng::HeadlessScreen::CreateInBackground(size, samples);
    m_attachToDraw = attachToDraw;
}

void PendingScreen::Render() {
    if (m_attachToDraw) (void)Ready();
}

eng::HeadlessScreen* PendingScreen::Ready() {
    // Taking the result empties the future, so later calls return at once with the stored screen,
    // or null after a failure.
    if (!m_start.valid()) return m_screen.get();
    const auto begin = std::chrono::steady_clock::now();
    const auto finish = [this, begin](eng::HeadlessScreen* screen) {
        m_attachSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        return screen;
    };
    // Read here, while the driver may still be loading, rather than when the render system starts.
    (void)eng::DefaultFont();
    eng::HeadlessScreenStart started = m_start.get();
    if (!started.screen) {
        m_error = "no offscreen rendering: " + started.error;
        return finish(nullptr);
    }
    // A GL context is current per thread, so this comes before Attach.
    eng::HeadlessScreen::MakeCurrent();
    std::string error;
    if (!started.screen->Attach(&error)) {
        m_error = "no offscreen rendering: " + error;
        return finish(nullptr);
    }
    m_screen = std::move(started.screen);
    return finish(m_screen.get());
}

} // namespace app
