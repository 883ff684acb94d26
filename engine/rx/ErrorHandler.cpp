/*
 * Keeps one process-wide handler for stream exceptions and sends each reported one to it, or to
 * stderr when the handler is empty or throws itself. ReportCurrentException turns whatever is
 * being handled into a std::exception and passes it to ReportError.
 */
#include "engine/rx/ErrorHandler.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace eng::rx {
namespace {

void WriteToStderr(const std::exception& error) {
    std::fprintf(stderr, "[rx] exception in a stream handler: %s\n", error.what());
}

ErrorHandler& CurrentHandler() {
    static ErrorHandler handler;
    return handler;
}

} // namespace

ErrorHandler SetErrorHandler(ErrorHandler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

void ReportError(const std::exception& error) noexcept {
    const ErrorHandler& handler = CurrentHandler();
    if (!handler) {
        WriteToStderr(error);
        return;
    }
    try {
        handler(error);
    } catch (const std::exception& handlerError) {
        // The handler itself failed: fall back to stderr for both.
        WriteToStderr(error);
        WriteToStderr(handlerError);
    } catch (...) {
        WriteToStderr(error);
    }
}

namespace detail {

void ReportCurrentException() noexcept {
    try {
        // Rethrows the exception being handled so that its type can be matched below; with none
        // being handled, this terminates the program.
        throw;
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        static const std::runtime_error unknown("exception not derived from std::exception");
        ReportError(unknown);
    }
}

} // namespace detail
} // namespace eng::rx
