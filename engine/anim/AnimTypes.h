#pragma once
// Registration of the animation module: the "clip" JSON kind and the
// Animator component type.

namespace eng {

// Registers the JSON kind "clip" (AnimationClip) with Resources and the
// component type "eng::Animator".
void RegisterAnimTypes();

} // namespace eng
