#pragma once
// A parsed JSON data file with the name it came from, and parsing that turns
// syntax errors into "file:line:column: message".

#include <nlohmann/json.hpp>

#include <string>

namespace eng {

struct JsonDocument {
    std::string file;
    nlohmann::json root;
};

// Arrays and objects nested in each other, at most (a template's deepest
// tree is far below this; copying and reading a document recurse into it).
inline constexpr int kMaxJsonDepth = 1000;

// Throws EngineError with the file, line and column of a syntax error or of
// nesting deeper than kMaxJsonDepth.
JsonDocument ParseJson(const std::string& file, const std::string& text);

} // namespace eng
