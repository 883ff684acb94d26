#pragma once
// A picture for UI images, loaded from a PNG by resource path ("CenterCircle"
// for assets/CenterCircle.png). The pixels stay on the CPU until the first
// frame that draws it.

#include "engine/core/Asset.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

namespace eng {

class Sprite : public Asset {
public:
    [[nodiscard]] std::string TypeName() const override { return "Sprite"; }

    // Null (with `error`) for bytes that are not an image.
    [[nodiscard]] static std::shared_ptr<Sprite> FromBytes(const std::string& bytes, std::string* error);
    [[nodiscard]] static std::shared_ptr<Sprite> FromImage(Image image);

    // Size in pixels.
    [[nodiscard]] glm::vec2 Size() const {
        return {static_cast<float>(m_image.width), static_cast<float>(m_image.height)};
    }
    [[nodiscard]] const Image& Pixels() const { return m_image; }
    // The GPU copy, uploaded on first use (needs a current GL context).
    [[nodiscard]] const Texture* GpuTexture() const;

private:
    Image m_image;
    mutable Texture m_texture;
    mutable bool m_uploadTried = false;
};

} // namespace eng
