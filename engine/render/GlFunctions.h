/*
 * Makes OpenGL ES 3.0 callable under its usual names, either as linked functions or as global
 * function pointers. One macro list names each entry point with its pointer type, and expanding it
 * with different macros declares the pointers here and defines and loads them in GlFunctions.cpp.
 * A new entry point therefore needs only one new line in the list. Outside the browser build,
 * LoadGlFunctions must succeed with a current context before any GL call, since the pointers start
 * out null. GetGlCaps then tells what kind of context was loaded.
 */
#pragma once
// OpenGL ES 3.0 entry points, loaded at run time through SDL so that the same
// code runs on an ES context (phones, Mesa through EGL) and on a desktop GL
// 3.3 core context (the fallback). Only engine/render and engine/platform
// include this header.

// In the browser build WebGL 2 is linked directly: the entry points are
// plain functions there and nothing is loaded.
#if defined(__EMSCRIPTEN__)
#define ENG_GL_LINKED 1
// Has to be set before GLES3/gl3.h is included: it makes that header declare the real functions,
// which the browser build calls directly.
#define GL_GLES_PROTOTYPES 1
#else
// Defined as 0 rather than left undefined, so that both sides of the #if tests here and in
// GlFunctions.cpp state a value explicitly.
#define ENG_GL_LINKED 0
#ifndef GL_GLES_PROTOTYPES
// With prototypes off, gl3.h still supplies the types, constants and PFN... pointer types but
// declares no functions, which leaves names such as glClear free for the pointers below. A value
// set by the build is kept by the #ifndef and has to be 0 as well, because a function and a
// variable of the same name would clash. gl3.h has an include guard, so the setting has no effect
// in a source file that included gl3.h earlier.
#define GL_GLES_PROTOTYPES 0
#endif
#endif
#include <GLES3/gl3.h>

// X(name, pointer type) for every entry point the engine uses.
#define ENG_GL_FUNCTIONS(X)                                                                                  \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                               \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                                 \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                                     \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                                     \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                           \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                         \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                                                                   \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                           \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                       \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                           \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                                     \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                                                               \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                             \
    X(glClear, PFNGLCLEARPROC)                                                                               \
    X(glClearColor, PFNGLCLEARCOLORPROC)                                                                     \
    X(glClearDepthf, PFNGLCLEARDEPTHFPROC)                                                                   \
    X(glColorMask, PFNGLCOLORMASKPROC)                                                                       \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                               \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                               \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                                 \
    X(glCullFace, PFNGLCULLFACEPROC)                                                                         \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                               \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                     \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                               \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                   \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                                 \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                                                             \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                     \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC)                                                                       \
    X(glDepthMask, PFNGLDEPTHMASKPROC)                                                                       \
    X(glDisable, PFNGLDISABLEPROC)                                                                           \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC)                                                                     \
    X(glDrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)                                                   \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC)                                                                   \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                                                                 \
    X(glDrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)                                               \
    X(glEnable, PFNGLENABLEPROC)                                                                             \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                           \
    X(glFinish, PFNGLFINISHPROC)                                                                             \
    X(glFlush, PFNGLFLUSHPROC)                                                                               \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                           \
    X(glFrontFace, PFNGLFRONTFACEPROC)                                                                       \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                 \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                                     \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                           \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                         \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                                                                   \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                           \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                                             \
    X(glGetError, PFNGLGETERRORPROC)                                                                         \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                                                                   \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                       \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                 \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                         \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                                   \
    X(glGetString, PFNGLGETSTRINGPROC)                                                                       \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                     \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                                   \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                                                                   \
    X(glPolygonOffset, PFNGLPOLYGONOFFSETPROC)                                                               \
    X(glReadBuffer, PFNGLREADBUFFERPROC)                                                                     \
    X(glReadPixels, PFNGLREADPIXELSPROC)                                                                     \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                   \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC)                             \
    X(glScissor, PFNGLSCISSORPROC)                                                                           \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                                 \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                                                                     \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                                                               \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                               \
    X(glUniform1f, PFNGLUNIFORM1FPROC)                                                                       \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                                       \
    X(glUniform2f, PFNGLUNIFORM2FPROC)                                                                       \
    X(glUniform3f, PFNGLUNIFORM3FPROC)                                                                       \
    X(glUniform4f, PFNGLUNIFORM4FPROC)                                                                       \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                         \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                                     \
    X(glVertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC)                                                   \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                   \
    X(glViewport, PFNGLVIEWPORTPROC)

#if !ENG_GL_LINKED
// For glClear this yields `extern PFNGLCLEARPROC glClear;`. The pointers live in the global
// namespace, outside eng, so a call reads the same whether it goes through a pointer or a linked
// function.
#define ENG_GL_DECLARE(name, type) extern type name;
ENG_GL_FUNCTIONS(ENG_GL_DECLARE)
#undef ENG_GL_DECLARE
#endif

namespace eng {

// Loads every entry point from the current context through `getProc`
// (SDL_GL_GetProcAddress). Returns false, naming the first missing entry
// point in `missing`, when the context lacks one.
// `isEs` tells whether the context speaks OpenGL ES (shaders are then
// compiled as written) or desktop GL (shaders are rewritten to GLSL 330).
using GlProcLoader = void* (*)(const char* name);
// The context must be current on the calling thread, as the function also queries it for its
// limits. `missing` may be null; otherwise it is written only on failure and points to a string
// literal, so it needs no freeing. Loading stops at the first gap in list order, with earlier
// pointers set and later ones left as they were, so after a false result no GL call should be
// made. Calling it again, for instance for a new context, overwrites the pointers and starts the
// caps afresh. The linked build ignores `getProc` and `missing` and has no failure path.
[[nodiscard]] bool LoadGlFunctions(GlProcLoader getProc, bool isEs, const char** missing);

// What the loaded context is.
struct GlCaps {
    // Set only once every entry point has been found, and cleared again at the start of each load.
    // Check it before relying on the other fields, whose defaults describe no real context.
    bool loaded = false;
    // Stored as the caller passed it, without asking the context. It reads true before any load,
    // so on its own it does not show that an ES context exists.
    bool isEs = true;
    // The context's GL_MAX_SAMPLES, or 0 before a load. Multisampled renderbuffers may not ask for
    // more: with a limit of 4, a request for 8 samples has to be lowered to 4.
    int maxSamples = 0;
};
// Refers to the single shared object, so a reference kept across another load shows the new
// context's values; copy the struct to keep the old ones. There is no lock, so a load must not run
// while another thread reads it.
[[nodiscard]] const GlCaps& GetGlCaps();

} // namespace eng
