#pragma once
// A stretch of road, in blocks: from StartDistance (inclusive) to
// EndDistance (exclusive) at Height above the level's base. The segments of
// a level are contiguous: the first starts at row 0, each starts where the
// previous one ends.

#include "engine/core/Fields.h"

namespace Game {

struct RoadSegment {
    int StartDistance = 0;
    int EndDistance = 0;
    int Height = 0;

    [[nodiscard]] int Length() const { return EndDistance - StartDistance; }

    bool operator==(const RoadSegment&) const = default;

    static void DeclareFields(eng::FieldList<RoadSegment>& f) {
        f.Add("StartDistance", &RoadSegment::StartDistance);
        f.Add("EndDistance", &RoadSegment::EndDistance);
        f.Add("Height", &RoadSegment::Height);
    }
};

} // namespace Game
