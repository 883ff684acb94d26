#pragma once
// Registration of the tween module's data types.

namespace eng {

// Tweens are made in code and carry no component or data-asset types; the
// function exists so that start-up registers every module the same way.
void RegisterTweenTypes();

} // namespace eng
