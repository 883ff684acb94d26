#pragma once
// Level text built line by line in tests.

#include <string>

namespace test_support {

// `line` followed by a newline, `times` times.
inline std::string RepeatLine(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += line + "\n";
    return out;
}

} // namespace test_support
