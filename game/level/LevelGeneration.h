#pragma once
// Procedural roads. Random numbers come from eng::Random, drawn in a fixed
// order so that a seeded generator reproduces a level:
//   per segment: the length draw, the rise roll, the rise draw (when the
//   roll succeeded);
//   per object row (InstantiateObject in Level.cpp): the food roll, the
//   bystander roll (when the food roll failed), then for a chosen object any
//   draws of its creation handlers, then the lane draw.

#include "game/common/GameParameter.h"
#include "game/level/RoadSegment.h"

#include <optional>
#include <string>
#include <vector>

namespace Game {

// Why these parameters cannot generate a road of `totalLength` rows, or
// nothing when they can: the segment length range must draw at least 1 (so
// every segment has 10 rows or more) with `x` below `y`, ten times its
// largest draw must fit in 32 bits, the rise range must not be reversed,
// the heights it can sum to must fit in 32 bits, and the road must have at
// least one row.
[[nodiscard]] std::optional<std::string> GenerationParameterError(const GameParameter& parameters,
                                                                  int totalLength);

// Segments covering rows 0 to `totalLength`: lengths of ten times a draw
// from SegmentLengthRange (the last one cut at `totalLength`), each raised
// with chance ElevatePercentage by a draw from ElevationHeightRange over the
// previous one. Empty when the parameters are rejected or `totalLength` is
// below 1.
[[nodiscard]] std::vector<RoadSegment> CreateSegments(int totalLength, const GameParameter& parameters);

} // namespace Game
