#pragma once
// The exception for errors that stop an operation (a missing template, an
// index out of range). The frame loop catches it at the callback boundary.

#include <stdexcept>
#include <string>

namespace eng {

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace eng
