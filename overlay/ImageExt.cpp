/*
 * Writes the alpha as given, without clamping; the cursor's fades pass values slightly outside 0
 * to 1.
 */
#include "overlay/ImageExt.h"

#include "engine/ui/UiImage.h"

namespace Lumo::ImageExt {

void SetAlpha(eng::UiImage& image, float alpha) {
    image.color.a = alpha;
}

} // namespace Lumo::ImageExt
