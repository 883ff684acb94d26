/*
 * Wraps a decoded image as a shared asset and makes its texture on first request.
 */
#include "engine/ui/Sprite.h"

#include <utility>

namespace eng {

std::shared_ptr<Sprite> Sprite::FromBytes(const std::string& bytes, std::string* error) {
    Image image;
    if (!DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image, error))
        return nullptr;
    return FromImage(std::move(image));
}

std::shared_ptr<Sprite> Sprite::FromImage(Image image) {
    auto sprite = std::make_shared<Sprite>();
    sprite->m_image = std::move(image);
    return sprite;
}

const Texture* Sprite::GpuTexture() const {
    if (!m_uploadTried) {
        // Set before the upload, so a failed one is not tried again on every draw; later calls
        // find the texture invalid and return null.
        m_uploadTried = true;
        if (!m_texture.Create(m_image.width, m_image.height, TextureFormat::Rgba8, m_image.pixels.data(),
                              true)) {
            return nullptr;
        }
    }
    return m_texture.IsValid() ? &m_texture : nullptr;
}

} // namespace eng
