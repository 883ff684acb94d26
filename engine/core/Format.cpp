/*
 * Fills numbered placeholders in one pass over the pattern; anything that is not a valid
 * placeholder is copied through character by character.
 */
#include "engine/core/Format.h"

namespace eng::detail {

std::string FormatIndexed(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i + 1);
            // One to three characters between the braces: "{}" stays as text, and the index cannot
            // exceed 999, so it cannot overflow.
            if (close != std::string::npos && close > i + 1 && close - i - 1 <= 3) {
                bool digits = true;
                std::size_t index = 0;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9') {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<std::size_t>(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    // The loop's ++i then steps past the brace. Inserted text is not scanned
                    // again, so an argument containing "{0}" appears literally.
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace eng::detail
