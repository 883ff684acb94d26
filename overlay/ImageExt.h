#pragma once
// Small helpers on UI images.

namespace eng {
class UiImage;
}

namespace Lumo::ImageExt {

// Keeps the image colour's red, green and blue and replaces its alpha.
void SetAlpha(eng::UiImage& image, float alpha);

} // namespace Lumo::ImageExt
