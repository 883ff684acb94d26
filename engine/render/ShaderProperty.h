#pragma once
// Shader property names as small integer identifiers, assigned on first use
// and stable for the run ("_Override" always maps to the same id).

#include <string_view>

namespace eng {

namespace ShaderProperty {

// The identifier of `name`, registering it on first use.
[[nodiscard]] int ToId(std::string_view name);

// Properties the built-in shaders read per renderer.
[[nodiscard]] int OverrideId(); // float "_Override": emissive glow strength
[[nodiscard]] int ColorId();    // colour "_Color": multiplies the base colour

} // namespace ShaderProperty

} // namespace eng
