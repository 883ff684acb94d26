/*
 * Splits "--name=value" arguments in two and checks the extension of an output file, as
 * independent functions without shared state that leave reporting a refusal to the caller.
 */
#include "engine/core/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace eng {

std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    out.reserve(args.size());
    for (const std::string& arg : args) {
        const std::size_t equals = arg.find('=');
        // The first '=' splits, so "--set=FoodRate=0.5" gives "--set" and "FoodRate=0.5". The name
        // must not be empty: "--=x" has its '=' at 2 and passes unchanged.
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0 && equals != std::string::npos && equals > 2) {
            out.push_back(arg.substr(0, equals));
            out.push_back(arg.substr(equals + 1));
        } else {
            out.push_back(arg);
        }
    }
    return out;
}

std::string ExtensionMismatch(const std::string& file, std::string_view extension,
                              std::string_view whatIsWritten) {
    auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    // Strictly longer, so a file called just ".png" is refused; the test also keeps the iterator
    // subtraction inside the string.
    const bool matches =
        file.size() > extension.size() &&
        std::equal(extension.begin(), extension.end(),
                   file.end() - static_cast<std::ptrdiff_t>(extension.size()), [&](char a, char b) {
                       return lower(static_cast<unsigned char>(a)) == lower(static_cast<unsigned char>(b));
                   });
    if (matches) return "";
    return "\"" + file + "\" would hold " + std::string(whatIsWritten) + ": give it the extension " +
           std::string(extension);
}

} // namespace eng
