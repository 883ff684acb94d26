#pragma once
// A UI image: its rectangle filled with a sprite tinted by a colour, or
// with the plain colour when there is no sprite.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"

#include <memory>

namespace eng {

class Sprite;

class UiImage : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Keep the sprite's proportions inside the rectangle.
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite's pixel size (nothing without a
    // sprite).
    void SetNativeSize();

    static void DeclareFields(FieldList<UiImage>& f);
};

} // namespace eng
