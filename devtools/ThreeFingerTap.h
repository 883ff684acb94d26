#pragma once
// The touch gesture that opens and closes the developer overlay on a phone:
// three fingers down together and lifted again within a short time. Holding
// or dragging them (longer than kMaxSeconds) is not a tap. Fed the number of
// touches once a frame.

namespace devtools {

class ThreeFingerTap {
public:
    static constexpr int kFingers = 3;
    static constexpr double kMaxSeconds = 0.5;

    // True on the frame the tap completes (the last finger lifted).
    [[nodiscard]] bool Update(int touchCount, double nowSeconds);

private:
    bool m_armed = false;   // kFingers were down together in this gesture
    bool m_tooLong = false; // ... for longer than a tap
    double m_since = 0;
};

} // namespace devtools
