/*
 * Builds the gesture streams once, in the constructor, as chains over the raw start, position and
 * end streams. Starts and ends are stamped with the game clock and joined into one pair per press
 * end; taps and swipes are two filters on those pairs, and the four directions are filters on the
 * swipes. The lambdas run later, as events pass, so the clock and the screen size are read at that
 * moment and not at construction.
 */
#include "input/TouchInputStream.h"

#include "input/ScreenFraction.h"

#include "engine/core/EngineError.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <utility>

namespace Zu::Reactive::Input {

using eng::rx::Observable;

TouchInputStream::TouchInputStream(std::shared_ptr<IInputStreamService> inputStream)
    : m_inputStream(std::move(inputStream)) {
    // Tests the member because the parameter has been moved from, and does so before the streams
    // are read through it.
    if (!m_inputStream) throw eng::EngineError("TouchInputStream needs an input stream service");

    // Raw streams, passed through unchanged.
    m_touchStartStream = m_inputStream->InputStartStream();
    m_touchPositionStream = m_inputStream->InputPositionStream();
    m_touchEndStream = m_inputStream->InputEndStream();

    // Timed starts are not shared: each user stamps the start as it passes.
    const Observable<TimedPoint> timedStarts = m_touchStartStream.Select([](const glm::vec2& position) {
        return TimedPoint{position, eng::Time::Now()};
    });
    const Observable<TimedPoint> timedEnds = m_touchEndStream.Select([](const glm::vec2& position) {
        return TimedPoint{position, eng::Time::Now()};
    });

    // One pair per end, with the latest start seen; an end before any start is dropped.
    const Observable<PressPair> pressPairs =
        timedEnds
            .WithLatestFrom(timedStarts,
                            [](const TimedPoint& end, const TimedPoint& start) {
                                // The end drives the join and arrives first, so the two are
                                // swapped here into start and end order.
                                return PressPair{start, end};
                            })
            .Share();

    m_tapStream = pressPairs
                      .Where([](const PressPair& press) {
                          // Time alone decides, so a quick press that travels far comes out as a
                          // tap and as a swipe.
                          return ElapsedSeconds(press.start.time, press.end.time) < MAX_TAP_TIME;
                      })
                      .Select([](const PressPair& press) { return press.end.position; })
                      .Share();

    // Driven by held positions, so nothing is sent between presses. This chain is not shared: each
    // subscriber runs its own join with the starts.
    m_tapTimeStream = m_touchPositionStream.Select([](const glm::vec2&) { return eng::Time::Now(); })
                          .WithLatestFrom(timedStarts, [](const double& now, const TimedPoint& start) {
                              return ElapsedSeconds(start.time, now);
                          });

    m_swipeStream =
        pressPairs
            .Where([](const PressPair& press) {
                return ElapsedSeconds(press.start.time, press.end.time) < MAX_SWIPE_TIME;
            })
            .Select([](const PressPair& press) {
                // On a 1000 x 2000 screen, a press from (200, 1000) to (500, 1100) gives (0.3,
                // 0.05). Its length of about 0.304 exceeds 0.17, so it is a swipe, and the larger
                // x makes it go right.
                return CalculateNormalizedVector(press.end.position) -
                       CalculateNormalizedVector(press.start.position);
            })
            .Where([](const glm::vec2& swipe) { return glm::length(swipe) > MIN_SWIPE_NORMALIZED_DISTANCE; })
            .Share();

    // Equal magnitudes on both axes pass neither branch: such a swipe has no direction.
    const Observable<float> vertical =
        m_swipeStream.Where([](const glm::vec2& s) { return std::abs(s.y) > std::abs(s.x); })
            .Select([](const glm::vec2& s) { return s.y; });
    const Observable<glm::vec2> up =
        vertical.Where([](float y) { return y > 0.0f; }).Select([](float) { return glm::vec2(0.0f, 1.0f); });
    const Observable<glm::vec2> down =
        vertical.Where([](float y) { return y < 0.0f; }).Select([](float) { return glm::vec2(0.0f, -1.0f); });

    const Observable<float> horizontal =
        m_swipeStream.Where([](const glm::vec2& s) { return std::abs(s.y) < std::abs(s.x); })
            .Select([](const glm::vec2& s) { return s.x; });
    const Observable<glm::vec2> right = horizontal.Where([](float x) { return x > 0.0f; }).Select([](float) {
        return glm::vec2(1.0f, 0.0f);
    });
    const Observable<glm::vec2> left = horizontal.Where([](float x) { return x < 0.0f; }).Select([](float) {
        return glm::vec2(-1.0f, 0.0f);
    });

    // The four branches exclude one another, so a swipe yields at most one direction.
    m_swipe4DirectionStream = up.Merge(down, right, left).Share();
}

glm::vec2 TouchInputStream::CalculateNormalizedVector(const glm::vec2& position) {
    // Both ends of a press are converted when it ends, so they are divided by the same screen size
    // even if the window changed in between.
    return ScreenFraction(position, eng::Screen::Size());
}

float TouchInputStream::ElapsedSeconds(double since, double now) {
    // Subtracts in double before narrowing: at 100000 seconds a float moves in steps of about
    // 0.008, which would blur a short press.
    return static_cast<float>(now - since);
}

} // namespace Zu::Reactive::Input
