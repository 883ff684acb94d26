#pragma once
// Test fixture: an engine whose input polling is fed, frame by frame, from
// events the test queues; a 1080 x 1920 screen; and a log of what streams
// publish, tagged with the frame.

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/rx/Observable.h"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ZuInputTest {

// Applies the queued events in the next frame's poll.
class QueuedInput : public eng::InputSource {
public:
    void Feed(std::uint64_t /*frame*/, eng::InputState& state) override {
        auto events = std::move(m_events);
        m_events.clear();
        for (auto& event : events)
            event(state);
    }
    void Queue(std::function<void(eng::InputState&)> event) { m_events.push_back(std::move(event)); }

private:
    std::vector<std::function<void(eng::InputState&)>> m_events;
};

inline std::string Describe(const glm::vec2& p) {
    std::ostringstream out;
    out << p.x << "," << p.y;
    return out.str();
}

// "name x,y f<frame>" for every value, in arrival order across all streams.
class EventLog {
public:
    template <class T> void Record(const std::string& name, const eng::rx::Observable<T>& stream) {
        m_subscriptions.Add(stream.Subscribe([this, name](const T& value) {
            std::ostringstream out;
            if constexpr (std::is_same_v<T, glm::vec2>) {
                out << name << " " << Describe(value);
            } else {
                out << name << " " << value;
            }
            out << " f" << eng::Time::FrameCount();
            entries.push_back(out.str());
        }));
    }
    void Stop() { m_subscriptions.Clear(); }

    std::vector<std::string> entries;

private:
    eng::rx::CompositeDisposable m_subscriptions;
};

class PointerFrames : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousScreen = eng::Screen::Size();
        eng::Screen::SetSize(1080, 1920);
        engine.GetOrCreateSystem<eng::InputSystem>().SetSource(input);
    }
    void TearDown() override { eng::Screen::SetSize(m_previousScreen.x, m_previousScreen.y); }

    void Frame() { engine.RunFrame(1.0 / 60.0); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    // Mouse button 0, one frame each.
    void PressFrame(glm::vec2 at) {
        input->Queue([at](eng::InputState& s) { s.OnMouseButton(0, true, at); });
        Frame();
    }
    void MoveFrame(glm::vec2 to) {
        input->Queue([to](eng::InputState& s) { s.OnMouseMove(to); });
        Frame();
    }
    void ReleaseFrame(glm::vec2 at) {
        input->Queue([at](eng::InputState& s) { s.OnMouseButton(0, false, at); });
        Frame();
    }
    // A press at `from`, released at `to` `heldFrames` frames later.
    void Stroke(glm::vec2 from, glm::vec2 to, int heldFrames = 1) {
        PressFrame(from);
        Frames(heldFrames - 1);
        ReleaseFrame(to);
    }

    // Touches: queued for the next Frame().
    void TouchDown(int finger, glm::vec2 at) {
        input->Queue([=](eng::InputState& s) { s.OnTouchDown(finger, at); });
    }
    void TouchMove(int finger, glm::vec2 to) {
        input->Queue([=](eng::InputState& s) { s.OnTouchMove(finger, to); });
    }
    void TouchUp(int finger, glm::vec2 at) {
        input->Queue([=](eng::InputState& s) { s.OnTouchUp(finger, at); });
    }
    void TouchCancel(int finger) {
        input->Queue([=](eng::InputState& s) { s.OnTouchCancel(finger); });
    }

    eng::Engine engine;
    std::shared_ptr<QueuedInput> input = std::make_shared<QueuedInput>();

private:
    glm::ivec2 m_previousScreen{1080, 1920};
};

} // namespace ZuInputTest
