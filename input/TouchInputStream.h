#pragma once
// The game's gesture service: derives, once, from the three raw pointer
// streams of an IInputStreamService the press start, end and held
// position, taps, hold time, swipes and the four-way swipe direction.
// Every stream is an operator chain run when the adapter publishes; the
// class has no per-frame code and subscribes to nothing itself.
//
// Shared chains (the press pairs, taps, swipes and directions) hold one
// upstream subscription while anyone listens and drop it with the last
// listener; the latest press start is remembered only while subscribed,
// so a press that began with nobody listening gives no tap or swipe.

#include "input/IInputStreamService.h"
#include "input/ITouchInputStreamService.h"

#include <memory>

namespace Zu::Reactive::Input {

class TouchInputStream : public ITouchInputStreamService {
public:
    // Keeps `inputStream` alive for as long as this service lives.
    explicit TouchInputStream(std::shared_ptr<IInputStreamService> inputStream);

    [[nodiscard]] const eng::rx::Observable<glm::vec2>& TouchStartStream() const override {
        return m_touchStartStream;
    }
    [[nodiscard]] const eng::rx::Observable<glm::vec2>& TouchEndStream() const override {
        return m_touchEndStream;
    }
    [[nodiscard]] const eng::rx::Observable<glm::vec2>& TouchPositionStream() const override {
        return m_touchPositionStream;
    }
    [[nodiscard]] const eng::rx::Observable<glm::vec2>& TapStream() const override { return m_tapStream; }
    [[nodiscard]] const eng::rx::Observable<float>& TapTimeStream() const override { return m_tapTimeStream; }
    [[nodiscard]] const eng::rx::Observable<glm::vec2>& SwipeStream() const override { return m_swipeStream; }
    [[nodiscard]] const eng::rx::Observable<glm::vec2>& Swipe4DirectionStream() const override {
        return m_swipe4DirectionStream;
    }

private:
    // A press shorter than this (seconds) is a tap.
    static constexpr float MAX_TAP_TIME = 0.5f;
    // A press shorter than this (seconds) can be a swipe.
    static constexpr float MAX_SWIPE_TIME = 0.5f;
    // A swipe's normalised displacement must be longer than this (fraction
    // of the screen, each axis in its own dimension).
    static constexpr float MIN_SWIPE_NORMALIZED_DISTANCE = 0.17f;
    // Declared for a future distance bound on taps; no stream reads it, so
    // every press shorter than MAX_TAP_TIME is a tap however far it moved.
    static constexpr float TAP_DISTANCE_THRESHOLD = 1.0f;

    // A position in pixels stamped with the game clock of its frame.
    struct TimedPoint {
        glm::vec2 position{0.0f};
        double time = 0.0;
    };
    // The start and end of one press.
    struct PressPair {
        TimedPoint start;
        TimedPoint end;
    };

    // (x / screen width, y / screen height) with the screen's current size.
    [[nodiscard]] static glm::vec2 CalculateNormalizedVector(const glm::vec2& position);
    // The clock is kept in double; the difference is judged as a float
    // against the float constants.
    [[nodiscard]] static float ElapsedSeconds(double since, double now);

    std::shared_ptr<IInputStreamService> m_inputStream;
    eng::rx::Observable<glm::vec2> m_touchStartStream;
    eng::rx::Observable<glm::vec2> m_touchEndStream;
    eng::rx::Observable<glm::vec2> m_touchPositionStream;
    eng::rx::Observable<glm::vec2> m_tapStream;
    eng::rx::Observable<float> m_tapTimeStream;
    eng::rx::Observable<glm::vec2> m_swipeStream;
    eng::rx::Observable<glm::vec2> m_swipe4DirectionStream;
};

} // namespace Zu::Reactive::Input
