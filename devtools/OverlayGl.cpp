/*
 * Defines the overlay's GL function pointers and fills them by name through SDL.
 */
#include "devtools/OverlayGl.h"

#include <SDL.h>

// The pointers, under their own names (the macros above would rename them).
#define X(name, type) type devtools_##name = nullptr;
DEVTOOLS_GL_FUNCTIONS(X)
#undef X

namespace devtools {

// Stops at the first name that fails, leaving later pointers as they were. A GL context must be
// current. `missing` may be null; otherwise it receives a string literal, which the caller must
// not free.
bool LoadOverlayGl(const char** missing) {
#define X(name, type)                                                                                        \
    devtools_##name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                  \
    if (!devtools_##name) {                                                                                  \
        if (missing) *missing = #name;                                                                       \
        return false;                                                                                        \
    }
    DEVTOOLS_GL_FUNCTIONS(X)
#undef X
    return true;
}

} // namespace devtools
