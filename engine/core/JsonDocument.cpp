/*
 * Parses JSON text into a document that remembers its file name, and reports failures as
 * EngineError with file, line and column. ParseJson first scans the raw text for nesting depth,
 * then runs the parser; both failure paths turn a byte offset into a position through Where.
 */
#include "engine/core/JsonDocument.h"

#include "engine/core/EngineError.h"
#include "engine/core/QuotedText.h"

namespace eng {
namespace {

// "FILE:LINE:COLUMN" of byte `offset`.
std::string Where(const std::string& file, const std::string& text, std::size_t offset) {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

// Refuses nesting deeper than kMaxJsonDepth before parsing: copying,
// printing and reading a document recurse into it.
void CheckDepth(const std::string& file, const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside strings do not nest. Skipping the character after a backslash keeps an
        // escaped quote from ending the string early.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw EngineError(Where(file, text, i) + ": arrays and objects nested more than " +
                                  std::to_string(kMaxJsonDepth) + " deep");
        } else if (c == ']' || c == '}') {
            // May go below zero on surplus closing brackets; the parser rejects such text
            // afterwards.
            --depth;
        }
    }
}

} // namespace

JsonDocument ParseJson(const std::string& file, const std::string& text) {
    JsonDocument doc;
    doc.file = file;
    CheckDepth(file, text);
    try {
        doc.root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1, while Where takes an offset from 0.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        // Drops the library's prefix with its own position, as Where already supplies one.
        auto colon = what.find("syntax error");
        if (colon != std::string::npos) what = what.substr(colon);
        // The message quotes the bad token, which may be long or hold any byte.
        throw EngineError(Where(file, text, offset) + ": " + Quote(what, 2 * kQuotedTextLength));
    }
    return doc;
}

} // namespace eng
