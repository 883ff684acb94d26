#pragma once
// The value of a stream that only says "it happened".

namespace eng::rx {

struct Unit {
    friend constexpr bool operator==(Unit, Unit) { return true; }
};

} // namespace eng::rx
