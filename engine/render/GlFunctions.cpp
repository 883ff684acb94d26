/*
 * Defines the GL function pointers and fills them from the current context, recording what that
 * context offers in one shared GlCaps.
 */
#include "engine/render/GlFunctions.h"

#if !ENG_GL_LINKED
#define ENG_GL_DEFINE(name, type) type name = nullptr;
ENG_GL_FUNCTIONS(ENG_GL_DEFINE)
#undef ENG_GL_DEFINE
#endif

namespace eng {

namespace {
GlCaps g_caps;
}

bool LoadGlFunctions(GlProcLoader getProc, bool isEs, const char** missing) {
    // Reset first, so a load that fails part way leaves `loaded` false, even after an earlier
    // success.
    g_caps = GlCaps{};
#if ENG_GL_LINKED
    (void)getProc;
    (void)missing;
#else
#define ENG_GL_LOAD(name, type)                                                                              \
    name = reinterpret_cast<type>(getProc(#name));                                                           \
    if (name == nullptr) {                                                                                   \
        if (missing != nullptr) *missing = #name;                                                            \
        return false;                                                                                        \
    }
    ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
#endif
    g_caps.loaded = true;
    g_caps.isEs = isEs;
    GLint samples = 0;
    // Has to follow the loading above, because glGetIntegerv is itself one of the loaded pointers.
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    g_caps.maxSamples = samples;
    return true;
}

const GlCaps& GetGlCaps() {
    return g_caps;
}

} // namespace eng
