#include "engine/core/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace eng {

int FinishStandardOutput(int status) {
    errno = 0;
    std::cout.flush();
    const bool streamFailed = !std::cout.good();
    const bool fileFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    // A command that failed has said why; lost output changes nothing then.
    if ((!streamFailed && !fileFailed) || status != 0) return status;
    const int code = errno;
    std::fprintf(stderr, "runner: standard output could not be written%s%s\n", code != 0 ? ": " : "",
                 code != 0 ? std::strerror(code) : "");
    return 1;
}

} // namespace eng
