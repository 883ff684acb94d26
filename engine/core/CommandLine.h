#pragma once
// Small rules every command of the runner follows on its command line.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// "--name=value" becomes "--name" "value", so that every option taking a
// value takes it in either form. Anything else (files, "-o", "--set" values
// such as "FoodRate=0.5") is left as it is.
[[nodiscard]] std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args);

// Empty when `file` ends in `extension` (".png"; letter case ignored);
// otherwise the message that refuses it, naming what is written there.
[[nodiscard]] std::string ExtensionMismatch(const std::string& file, std::string_view extension,
                                            std::string_view whatIsWritten);

} // namespace eng
