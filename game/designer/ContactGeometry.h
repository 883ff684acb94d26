#pragma once
// Where the character's contact box meets the objects of a row, measured
// from the colliders as the game builds them.
//
// The character's trigger box keeps its template's width and depth (the
// player refits only its height and centre to the renderers), so its size
// does not change with the number of segments, but its centre does: it
// follows the middle of the body and legs, which falls behind the
// character's position as the legs grow (about 0.6 world units at 20
// segments, 2 at 80) and sways sideways with the stride (up to 0.1 world
// units). A held finger keeps the character facing forward (the player
// turns it only in the frame it moves), so the box stays straight. Objects
// are placed at (lane x, height, row x BlockSize) and their boxes stand off
// that point by their collider's centre.
//
// Along x: the character at x meets an object of lane centre c when
// |x - c| < its reach (half widths and the sway added). Along z: the box
// touches the objects of row r while its centre lies in
// [r x BlockSize + WindowStart(), r x BlockSize + WindowEnd()]; outside
// every row's window it can change lanes without touching anything.

#include "game/level/LevelText.h"

#include <optional>
#include <string>

namespace eng {
class SceneObject;
} // namespace eng

namespace Game {

struct ObjectExtent {
    // Half width (x), and the z range of the box relative to the object's position.
    float halfWidth = 0.5f;
    float zMin = -0.5f;
    float zMax = 0.5f;
};

struct ContactGeometry {
    // The character's box: half width and half depth.
    float halfWidth = 0.45f;
    float halfDepth = 0.35f;
    ObjectExtent food;
    ObjectExtent person;
    // Allowances for the box's centre swaying with the stride (world units):
    // sideways in a lane, sideways on the axis (a character never steered
    // there, sways less early in a level), and forward.
    static constexpr float kSwayInLane = 0.1f;
    static constexpr float kSwayOnAxis = 0.03f;
    static constexpr float kSwayForward = 0.05f;
    // How far the box's centre falls behind the character per leg segment
    // (world units), as measured in play: about 0.2 at 12 segments, 0.8 at
    // 30 and 1.7 at 60. It decides whether the box still reaches the last
    // row before the character stops at the finish. Measured up to about 65
    // segments (where generated levels end); it grows faster beyond, so with
    // over 100 segments the box misses more of the last rows than this says.
    static constexpr float kTrailPerSegment = 0.029f;

    // Sideways distance below which the character meets an object of `kind`.
    [[nodiscard]] float Reach(LevelObjectKind kind, bool inLane) const;
    // Box centre positions, relative to a row's z, between which its objects can be met.
    [[nodiscard]] float WindowStart() const;
    [[nodiscard]] float WindowEnd() const;
    // One line for the report.
    [[nodiscard]] std::string Summary() const;
};

// Measures the boxes of the character, a food and a bystander as they stand
// in the scene; nothing when one of them has no box collider.
[[nodiscard]] std::optional<ContactGeometry> MeasureContactGeometry(const eng::SceneObject& character,
                                                                    const eng::SceneObject& food,
                                                                    const eng::SceneObject& person);

// Instantiates the three templates at the origin in the running engine,
// measures them and destroys them again; nothing (with `error` set) when a
// template is missing or has no box collider.
[[nodiscard]] std::optional<ContactGeometry> MeasureTemplates(const std::string& character,
                                                              const std::string& food,
                                                              const std::string& person, std::string& error);

} // namespace Game
