#pragma once
// JSON for files people read and diff (level templates, tuning assets):
// objects one key a line, arrays of plain values on one line, numbers that
// came from floats in their shortest form ("1.6", not "1.600000023841858").

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

namespace eng {

using Json = nlohmann::json;

// Writes `json` indented by two spaces a level, without a final newline.
void WriteReadableJson(const Json& json, std::ostream& out);
[[nodiscard]] std::string ReadableJson(const Json& json);

// The shortest text that reads back as the same float ("0.04", "-1", "30").
[[nodiscard]] std::string ShortestFloat(float value);

} // namespace eng
