#pragma once
// Reads a data asset's file again over the asset already loaded, so that
// everything holding the asset sees the new values (live tuning).

#include "engine/core/Asset.h"

#include <string>

namespace eng {

// Loads `file` (a "data" JSON file of the same type as `live`) over the
// defaults of its type and, when all of it loaded, gives `live` those
// values. On any error `live` is left as it was and `error` says why, with
// the file's name.
[[nodiscard]] bool ReloadDataAsset(DataAsset& live, const std::string& file, std::string* error);

} // namespace eng
