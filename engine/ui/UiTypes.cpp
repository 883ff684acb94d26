/*
 * Binds the UI component classes to their registered names and hooks PNG decoding into resource
 * loading, where a failed decode surfaces as an EngineError instead of a null asset.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/EngineError.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace eng {

void RegisterUiTypes() {
    TypeRegistry::RegisterComponent<Canvas>("eng::Canvas");
    TypeRegistry::RegisterComponent<CanvasScaler>("eng::CanvasScaler");
    TypeRegistry::RegisterComponent<RectTransform>("eng::RectTransform");
    // This name means the UiImage component, not the pixel struct eng::Image that a sprite holds.
    TypeRegistry::RegisterComponent<UiImage>("eng::Image");
    TypeRegistry::RegisterComponent<UiText>("eng::Text");
    TypeRegistry::RegisterComponent<CanvasGroup>("eng::CanvasGroup");
    TypeRegistry::RegisterComponent<Button>("eng::Button");
    Resources::RegisterLoader(".png",
                              [](const std::string& path, const std::string& file, const std::string& bytes) {
                                  std::string error;
                                  std::shared_ptr<Sprite> sprite = Sprite::FromBytes(bytes, &error);
                                  // The decoder sees only bytes, so the file name is put in front
                                  // of its message here.
                                  if (!sprite) throw EngineError(file + ": " + error);
                                  // FromBytes is not given the path, so it is recorded here.
                                  sprite->path = path;
                                  return std::static_pointer_cast<Asset>(sprite);
                              });
}

} // namespace eng
