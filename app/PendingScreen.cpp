#include "app/PendingScreen.h"

#include "engine/render/DefaultFont.h"

namespace app {

void PendingScreen::Start(glm::ivec2 size, int samples, bool attachToDraw) {
    m_start = eng::HeadlessScreen::CreateInBackground(size, samples);
    m_attachToDraw = attachToDraw;
}

void PendingScreen::Render() {
    if (m_attachToDraw) (void)Ready();
}

eng::HeadlessScreen* PendingScreen::Ready() {
    if (!m_start.valid()) return m_screen.get();
    // Read here, while the driver may still be loading, rather than when the render system starts.
    (void)eng::DefaultFont();
    eng::HeadlessScreenStart started = m_start.get();
    if (!started.screen) {
        m_error = "no offscreen rendering: " + started.error;
        return nullptr;
    }
    eng::HeadlessScreen::MakeCurrent();
    std::string error;
    if (!started.screen->Attach(&error)) {
        m_error = "no offscreen rendering: " + error;
        return nullptr;
    }
    m_screen = std::move(started.screen);
    return m_screen.get();
}

} // namespace app
