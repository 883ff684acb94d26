#pragma once
// "{0} and {1}" style formatting for messages and labels.

#include <sstream>
#include <string>
#include <vector>

namespace eng {

namespace detail {
std::string FormatIndexed(const std::string& pattern, const std::vector<std::string>& args);

template <class T> std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<T, std::string>) {
        return std::string(value);
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
} // namespace detail

// Replaces {0}, {1}, ... with the arguments; an index without an argument is kept as written.
template <class... Args> std::string Format(const std::string& pattern, const Args&... args) {
    return detail::FormatIndexed(pattern, std::vector<std::string>{detail::ToText(args)...});
}

} // namespace eng
