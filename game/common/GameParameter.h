#pragma once
// The game's one tuning record, a data asset ("GameParameter"). The level,
// the player, the leg chain and the camera rig share the same loaded asset
// and read its fields when they need them; nothing writes to it at run time.
// A new asset holds the defaults below; the saved JSON is loaded over them.

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "game/common/IntPair.h"

namespace Game {

class GameParameter : public eng::DataAsset {
public:
    // Scales the forward step per frame and the leg animation speed.
    float RunSpeed = 1.0f;
    // Slow-down of the leg animation per leg segment, and its floor.
    float AnimationSpeedReductionModifier = 0.05f;
    // Camera shake: strength in world units, duration in seconds, number of movements.
    float ShakeStrength = 1.0f;
    float ShakeTime = 0.5f;
    int ShakeCount = 8;
    // Whether the camera shakes when the character runs into a bystander or crashes.
    bool CameraShakeOnHit = false;
    // Base forward step of the player per frame, in world units (times RunSpeed).
    float PlayerAnimRunBaseSpeed = 0.04f;
    // Smallest horizontal drag (fraction of the screen width) that steers.
    float MoveThreshold = 0.01f;
    // Sideways travel in world units for a drag across the whole screen width.
    float InputMultiplier = 15.0f;
    // Leg segments lost per block of height climbed at a step.
    int BoneSegmentPerBlock = 5;
    // Leg segments lost when running into a bystander.
    int EnemySegment = 3;
    // Chance that a generated row holds food.
    float FoodRate = 0.75f;
    // Chance that a generated row without food holds a bystander.
    float EnemyRate = 0.75f;
    // Length of a generated segment in tens of rows, half-open.
    IntPair SegmentLengthRange{5, 15};
    // Rise between generated segments in blocks, half-open.
    IntPair ElevationHeightRange{1, 5};
    // Chance that the next generated segment is raised.
    float ElevatePercentage = 0.35f;
    // First row of a generated road that may hold an object.
    int ObjectStartMargin = 5;
    // Kept with the data; generation does not read it.
    int ObjectEndMargin = 5;
    // Width of the road in lanes.
    int HorizontalBlockCount = 4;
    // World size of one block, across, along and in height.
    float BlockSize = 1.6f;
    // Smoothing time (seconds) of the player's yaw, and the yaw while moving sideways (degrees).
    float RotateTime = 0.25f;
    float RotateAngle = 30.0f;
    // Extras beyond the design, off in a new asset (the shipped one switches
    // them on): the "hold and drag" hint on the first level until the first
    // drag; the progress bar; a pop and "+1" where a bone is eaten; stars on
    // the complete screen earned by the segments kept at the end, two from
    // TwoStarFoodShare and three from ThreeStarFoodShare of the level's food
    // (off: all three lit); the jingles at a level's end; the background
    // music; the sound on/off button.
    bool ShowDragHint = false;
    bool ShowProgressBar = false;
    bool ShowBonePop = false;
    bool EarnStars = false;
    float TwoStarFoodShare = 0.25f;
    float ThreeStarFoodShare = 0.45f;
    bool PlayJingles = false;
    bool PlayMusic = false;
    bool ShowSoundButton = false;

    // The difficulty curve: how the generation values above move with the
    // level number. Each value starts at its field above on level 1 and moves
    // by its step per level after that (level N is N - 1 steps on), never
    // past its cap; a cap on the far side of the step holds the value where
    // it is. A step of 0 (the default) keeps the value the same on every level.
    // Integer pairs move both ends by the step, counted in whole units (a
    // step of 0.25 adds 1 every fourth level), each end stopping at its cap.
    //
    // Change of FoodRate per level, and the value it stops at.
    float FoodRatePerLevel = 0.0f;
    float FoodRateCap = 0.75f;
    // Change of EnemyRate per level, and the value it stops at.
    float EnemyRatePerLevel = 0.0f;
    float EnemyRateCap = 0.75f;
    // Change of ElevatePercentage per level, and the value it stops at.
    float ElevatePercentagePerLevel = 0.0f;
    float ElevatePercentageCap = 0.35f;
    // Change of both ends of ElevationHeightRange per level (blocks), and the ends they stop at.
    float ElevationHeightRangePerLevel = 0.0f;
    IntPair ElevationHeightRangeCap{1, 5};
    // Change of both ends of SegmentLengthRange per level (tens of rows; negative
    // shortens the segments, so more steps fit a road), and the ends they stop at.
    float SegmentLengthRangePerLevel = 0.0f;
    IntPair SegmentLengthRangeCap{5, 15};

    static void DeclareFields(eng::FieldList<GameParameter>& f) {
        f.Add("RunSpeed", &GameParameter::RunSpeed);
        f.Add("AnimationSpeedReductionModifier", &GameParameter::AnimationSpeedReductionModifier);
        f.Add("ShakeStrength", &GameParameter::ShakeStrength);
        f.Add("ShakeTime", &GameParameter::ShakeTime);
        f.Add("ShakeCount", &GameParameter::ShakeCount);
        f.Add("CameraShakeOnHit", &GameParameter::CameraShakeOnHit);
        f.Add("PlayerAnimRunBaseSpeed", &GameParameter::PlayerAnimRunBaseSpeed);
        f.Add("MoveThreshold", &GameParameter::MoveThreshold);
        f.Add("InputMultiplier", &GameParameter::InputMultiplier);
        f.Add("BoneSegmentPerBlock", &GameParameter::BoneSegmentPerBlock);
        f.Add("EnemySegment", &GameParameter::EnemySegment);
        f.Add("FoodRate", &GameParameter::FoodRate);
        f.Add("EnemyRate", &GameParameter::EnemyRate);
        f.Add("SegmentLengthRange", &GameParameter::SegmentLengthRange);
        f.Add("ElevationHeightRange", &GameParameter::ElevationHeightRange);
        f.Add("ElevatePercentage", &GameParameter::ElevatePercentage);
        f.Add("ObjectStartMargin", &GameParameter::ObjectStartMargin);
        f.Add("ObjectEndMargin", &GameParameter::ObjectEndMargin);
        f.Add("HorizontalBlockCount", &GameParameter::HorizontalBlockCount);
        f.Add("BlockSize", &GameParameter::BlockSize);
        f.Add("RotateTime", &GameParameter::RotateTime);
        f.Add("RotateAngle", &GameParameter::RotateAngle);
        f.Add("ShowDragHint", &GameParameter::ShowDragHint);
        f.Add("ShowProgressBar", &GameParameter::ShowProgressBar);
        f.Add("ShowBonePop", &GameParameter::ShowBonePop);
        f.Add("EarnStars", &GameParameter::EarnStars);
        f.Add("TwoStarFoodShare", &GameParameter::TwoStarFoodShare);
        f.Add("ThreeStarFoodShare", &GameParameter::ThreeStarFoodShare);
        f.Add("PlayJingles", &GameParameter::PlayJingles);
        f.Add("PlayMusic", &GameParameter::PlayMusic);
        f.Add("ShowSoundButton", &GameParameter::ShowSoundButton);
        f.Add("FoodRatePerLevel", &GameParameter::FoodRatePerLevel);
        f.Add("FoodRateCap", &GameParameter::FoodRateCap);
        f.Add("EnemyRatePerLevel", &GameParameter::EnemyRatePerLevel);
        f.Add("EnemyRateCap", &GameParameter::EnemyRateCap);
        f.Add("ElevatePercentagePerLevel", &GameParameter::ElevatePercentagePerLevel);
        f.Add("ElevatePercentageCap", &GameParameter::ElevatePercentageCap);
        f.Add("ElevationHeightRangePerLevel", &GameParameter::ElevationHeightRangePerLevel);
        f.Add("ElevationHeightRangeCap", &GameParameter::ElevationHeightRangeCap);
        f.Add("SegmentLengthRangePerLevel", &GameParameter::SegmentLengthRangePerLevel);
        f.Add("SegmentLengthRangeCap", &GameParameter::SegmentLengthRangeCap);
    }
};

// The player's forward step per frame in world units (it runs a fixed
// distance each frame, whatever the frame's length). The player moves by it
// and the designer tools count rows with it.
[[nodiscard]] inline float ForwardStepPerFrame(const GameParameter& p) {
    return p.RunSpeed * p.PlayerAnimRunBaseSpeed;
}

} // namespace Game
