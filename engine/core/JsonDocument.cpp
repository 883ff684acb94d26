#include "engine/core/JsonDocument.h"

#include "engine/core/EngineError.h"
#include "engine/core/QuotedText.h"

namespace eng {

JsonDocument ParseJson(const std::string& file, const std::string& text) {
    JsonDocument doc;
    doc.file = file;
    try {
        doc.root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Turn the byte offset into a line and column.
        std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        if (offset > text.size()) offset = text.size();
        int line = 1;
        int column = 1;
        for (std::size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = e.what();
        auto colon = what.find("syntax error");
        if (colon != std::string::npos) what = what.substr(colon);
        // The message quotes the bad token, which may be long or hold any byte.
        throw EngineError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                          Quote(what, 2 * kQuotedTextLength));
    }
    return doc;
}

} // namespace eng
