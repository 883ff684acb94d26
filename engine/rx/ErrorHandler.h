#pragma once
// Where exceptions thrown by stream handlers go. A subject catches what one
// subscriber throws, reports it here and goes on delivering to the others.

#include <exception>
#include <functional>

namespace eng::rx {

using ErrorHandler = std::function<void(const std::exception&)>;

// Replaces the handler and returns the previous one. An empty handler restores
// the default, which writes the message to stderr.
ErrorHandler SetErrorHandler(ErrorHandler handler);

// Passes the error to the current handler; never throws.
void ReportError(const std::exception& error) noexcept;

namespace detail {

// Call only inside a catch block: reports the exception being handled.
void ReportCurrentException() noexcept;

// Calls a handler, reporting instead of propagating whatever it throws.
template <class F, class... Args> void InvokeGuarded(const F& handler, const Args&... args) noexcept {
    try {
        handler(args...);
    } catch (...) {
        ReportCurrentException();
    }
}

} // namespace detail
} // namespace eng::rx
