#include "engine/tween/TweenTypes.h"

namespace eng {

void RegisterTweenTypes() {}

} // namespace eng
