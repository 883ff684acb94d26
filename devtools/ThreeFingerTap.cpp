/*
 * Latches once enough touches are down and reports a tap when the last one lifts.
 */
#include "devtools/ThreeFingerTap.h"

namespace devtools {

bool ThreeFingerTap::Update(int touchCount, double nowSeconds) {
    // The m_armed test keeps the first start time, so putting a lifted finger back cannot restart
    // the clock.
    if (touchCount >= kFingers && !m_armed) {
        m_armed = true;
        m_tooLong = false;
        m_since = nowSeconds;
    }
    if (m_armed && touchCount > 0 && nowSeconds - m_since > kMaxSeconds) m_tooLong = true;
    if (touchCount > 0) return false;
    const bool tapped = m_armed && !m_tooLong;
    m_armed = false;
    m_tooLong = false;
    return tapped;
}

} // namespace devtools
