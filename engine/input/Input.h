#pragma once
// Per-frame input polling for game code: mouse button 0 is the primary
// pointer (on phones, the first touch), positions are pixels from the
// bottom-left corner with y up. Without an input system every query reads
// as "nothing pressed".

#include "engine/input/InputState.h"
#include "engine/input/Key.h"

#include <glm/vec3.hpp>

namespace eng {

class Input {
public:
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    [[nodiscard]] static bool GetMouseButton(int button);
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    // (x, y, 0) in pixels.
    [[nodiscard]] static glm::vec3 MousePosition();
    [[nodiscard]] static int TouchCount();
    // Touch `index` (0 = the first finger down); throws EngineError when
    // there is no such touch.
    [[nodiscard]] static Touch GetTouch(int index);
    [[nodiscard]] static bool GetKeyDown(Key key);
    [[nodiscard]] static bool GetKey(Key key);
    [[nodiscard]] static bool GetKeyUp(Key key);
};

} // namespace eng
