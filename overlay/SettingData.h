#pragma once
// The cursor overlay's settings, the data asset at resource path
// "CursorSetting": which hand pictures to draw, when the cursor shows,
// how it follows the pointer and how it fades.

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"

#include <cstdint>
#include <memory>

namespace eng {
class Sprite;
}

namespace Lumo {

class SettingData : public eng::DataAsset {
public:
    // The cursor picture at rest; required.
    std::shared_ptr<eng::Sprite> normalHand;
    // The picture while pressed; optional.
    std::shared_ptr<eng::Sprite> tapedHand;
    // When the cursor shows: 0 always; 1 while the primary pointer button is
    // held; 2 fading in on its press and out on its release; 3 while the key
    // C is held; 4 fading in and out with the key C.
    std::int32_t DisplayType = 0;
    // Share of the remaining distance to the pointer covered per frame (1: on it).
    float smooth = 1.0f;
    // Uniform scale of the picture.
    float scale = 1.0f;
    // Turn of the picture about the screen normal, in degrees.
    float angle = 0.0f;
    // Mirror the picture horizontally.
    bool flip = false;
    // Show the red centre marker.
    bool centerAdjustment = false;
    // The hot spot: the picture's pivot in fractions of its rectangle.
    eng::Vec2 center{0.5f, 0.5f};
    // Alpha per second of the fades.
    float fadeInSpeed = 10.0f;
    float fadeOutSpeed = 10.0f;
    // Seconds before switching to tapedHand on a press, and back on a release.
    float delayInSpeed = 0.0f;
    float delayOutSpeed = 0.0f;
    // Glide to the screen centre while the pointer is off screen.
    bool backToCenter = false;

    static void DeclareFields(eng::FieldList<SettingData>& f);
};

} // namespace Lumo
