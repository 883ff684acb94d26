#pragma once
// The screen of a drawing headless run while the GL driver loads on a
// thread of its own (HeadlessScreen::CreateInBackground). Loading the
// driver and making the context take tens of milliseconds; meanwhile the
// game loads and its first step runs here. As an engine system it waits
// for the screen just before the render system draws, and attaches it.

#include "engine/core/System.h"
#include "engine/platform/HeadlessScreen.h"

#include <glm/vec2.hpp>

#include <future>
#include <memory>
#include <string>

namespace app {

class PendingScreen final : public eng::System {
public:
    // Just before the render system's draw (its priority is 100).
    [[nodiscard]] int Priority() const override { return 99; }
    // Attaches the screen before the first frame that draws.
    void Render() override;

    // Starts making a screen of `size`; `attachToDraw` has the first frame's
    // Render attach it (otherwise Ready does, when it is first needed).
    void Start(glm::ivec2 size, int samples, bool attachToDraw);
    // The screen, once made and attached as the render output (waits for it
    // the first time); null when it failed (Error says why) or none started.
    [[nodiscard]] eng::HeadlessScreen* Ready();
    // The attached screen without waiting; null before Ready.
    [[nodiscard]] eng::HeadlessScreen* Screen() const { return m_screen.get(); }
    [[nodiscard]] bool Failed() const { return !m_error.empty(); }
    // How long Ready waited for the screen and attached it, in seconds: start-up
    // time, not the time of the frame in which it happened.
    [[nodiscard]] double AttachSeconds() const { return m_attachSeconds; }
    [[nodiscard]] const std::string& Error() const { return m_error; }

private:
    std::future<eng::HeadlessScreenStart> m_start;
    std::unique_ptr<eng::HeadlessScreen> m_screen;
    std::string m_error;
    double m_attachSeconds = 0.0;
    bool m_attachToDraw = false;
};

} // namespace app
