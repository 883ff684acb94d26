#pragma once
// Two 32-bit integers, as the tuning data stores its ranges: `x` is the
// smallest value and `y` the first value not drawn (a half-open range).

#include "engine/core/Fields.h"

namespace Game {

struct IntPair {
    int x = 0;
    int y = 0;

    bool operator==(const IntPair&) const = default;

    static void DeclareFields(eng::FieldList<IntPair>& f) {
        f.Add("x", &IntPair::x);
        f.Add("y", &IntPair::y);
    }
};

} // namespace Game
