/*
 * Registers the image's fields and can size its rectangle to the sprite.
 */
#include "engine/ui/UiImage.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace eng {

void UiImage::DeclareFields(FieldList<UiImage>& f) {
    f.Add("sprite", &UiImage::sprite);
    f.Add("color", &UiImage::color);
    f.Add("preserveAspect", &UiImage::preserveAspect);
}

void UiImage::SetNativeSize() {
    if (!sprite) return;
    RectTransform* rect = Object().GetComponent<RectTransform>();
    // A new RectTransform has both anchors at one point, so its sizeDelta becomes exactly the
    // sprite's size.
    if (rect == nullptr) rect = Object().AddComponent<RectTransform>();
    rect->SetSize(sprite->Size());
}

} // namespace eng
