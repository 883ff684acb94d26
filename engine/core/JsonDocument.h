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

// Throws EngineError with the file, line and column of a syntax error.
JsonDocument ParseJson(const std::string& file, const std::string& text);

} // namespace eng
