#pragma once
// Registers the ad package's component types with the engine, so scenes
// and templates can hold them.

namespace Velto {

void RegisterAdsTypes();

} // namespace Velto
