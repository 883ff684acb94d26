/*
 * Prints a JSON tree recursively, choosing a layout for each value. WriteValue handles floats,
 * non-empty objects and non-empty arrays itself and leaves everything else, such as strings,
 * integers and empty containers, to the library's dump. Both public writers start it at depth 0,
 * one on the caller's stream and one on a string stream.
 */
#include "engine/core/ReadableJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>

namespace eng {
namespace {

void WriteValue(const Json& j, std::ostream& out, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string inner(static_cast<std::size_t>(depth + 1) * 2, ' ');
    if (j.is_number_float()) {
        const double d = j.get<double>();
        const auto f = static_cast<float>(d);
        // A double that survives the trip through float is printed as a float: 1.600000023841858
        // becomes 1.6. Other doubles keep their full digits through dump, which writes null for
        // NaN and infinities.
        if (std::isfinite(d) && static_cast<double>(f) == d) {
            out << ShortestFloat(f);
            return;
        }
    }
    if (j.is_object() && !j.empty()) {
        out << "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // Going through dump quotes the key and escapes its special characters.
            out << inner << Json(it.key()).dump() << ": ";
            WriteValue(it.value(), out, depth + 1);
            out << (i + 1 < j.size() ? ",\n" : "\n");
        }
        out << indent << "}";
        return;
    }
    if (j.is_array() && !j.empty()) {
        // One nested array or object puts every element on its own line: [1, 2] stays flat, while
        // [[1, 2], [3]] takes a line for each inner array.
        const bool flat = std::none_of(j.begin(), j.end(), [](const Json& e) { return e.is_structured(); });
        out << (flat ? "[" : "[\n");
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!flat) out << inner;
            WriteValue(j[i], out, depth + 1);
            if (i + 1 < j.size()) out << (flat ? ", " : ",\n");
        }
        out << (flat ? "]" : "\n" + indent + "]");
        return;
    }
    out << j.dump();
}

} // namespace

std::string ShortestFloat(float value) {
    char buffer[32];
    // + 0.0f turns -0 into 0.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0f);
    // to_chars writes no terminating NUL, so the end comes from result.ptr.
    return std::string(buffer, result.ptr);
}

void WriteReadableJson(const Json& json, std::ostream& out) {
    WriteValue(json, out, 0);
}

std::string ReadableJson(const Json& json) {
    std::ostringstream out;
    WriteValue(json, out, 0);
    return out.str();
}

} // namespace eng
