/*
 * Routes the overlay's GL calls through a private set of function pointers. One X-macro list
 * drives the extern declarations here and, in OverlayGl.cpp, both the definitions and the loading
 * loop, so these three cannot drift apart. The block of defines at the end then redirects each
 * plain gl* name to its pointer, and has to be kept in step by hand. The pointers are null until
 * LoadOverlayGl succeeds, so it must run with a context current before any gl* call; DevOverlay's
 * constructor does this ahead of the ImGui GL backend's init.
 */
#pragma once
// The OpenGL ES 3 entry points the overlay's GL backend calls, loaded at run
// time through SDL (as the engine loads its own), under names of their own:
// the engine's loader already defines the plain gl* names as its pointers.
// Included before anything else by the backend's source (see CMakeLists.txt)
// and by DevOverlay.cpp; every gl* call there goes through these pointers.

#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

// Each entry pairs a GL function with its pointer type from gl3.h. To add a function, add an entry
// here and a matching define below. A define without an entry names a pointer that is never
// declared, and an entry without a define loads a pointer that plain calls do not use. Every entry
// is mandatory: LoadOverlayGl fails if even one cannot be found, and the DevOverlay constructor
// then throws, so an extra name here adds a requirement on the driver. The order matters only for
// which missing name is reported first.
#define DEVTOOLS_GL_FUNCTIONS(X)                                                                             \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                               \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                                 \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                                     \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                           \
    X(glBindSampler, PFNGLBINDSAMPLERPROC)                                                                   \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                                                                   \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                           \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC)                                                               \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC)                                               \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                       \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                                     \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                                                               \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                               \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                               \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                                 \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                               \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                               \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                                 \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                                                             \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                     \
    X(glDetachShader, PFNGLDETACHSHADERPROC)                                                                 \
    X(glDisable, PFNGLDISABLEPROC)                                                                           \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                                                                 \
    X(glEnable, PFNGLENABLEPROC)                                                                             \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                           \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                                     \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                                                                   \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                           \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC)                                                       \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                                                                   \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                       \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                 \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                         \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                                   \
    X(glGetString, PFNGLGETSTRINGPROC)                                                                       \
    X(glGetStringi, PFNGLGETSTRINGIPROC)                                                                     \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                     \
    X(glIsEnabled, PFNGLISENABLEDPROC)                                                                       \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                                   \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                                                                   \
    X(glScissor, PFNGLSCISSORPROC)                                                                           \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                                 \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                                                                     \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                                                               \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                                       \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                         \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                                     \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                   \
    X(glViewport, PFNGLVIEWPORTPROC)

// The ## operator pastes its operand without expanding it first. That is why `glEnable` gives
// `devtools_glEnable` and not a doubly prefixed name, even where the defines below are already
// active. The same holds for #name in OverlayGl.cpp, which therefore asks SDL for the real GL
// name.
#define X(name, type) extern type devtools_##name;
// Expanded outside the namespace because the defines below produce unqualified names, which code
// in any namespace or at global scope must be able to find. The pointers are thus shared by the
// whole program, and the prefix keeps them from clashing with other global gl* symbols at link
// time.
DEVTOOLS_GL_FUNCTIONS(X)
#undef X

#ifdef __cplusplus
namespace devtools {
// Loads every entry point from the current context; false (naming the first
// missing one in `missing`) when one is not there.
bool LoadOverlayGl(const char** missing);
} // namespace devtools
#endif

// These defines must stay below the include of gl3.h, so that the GL header is read with its own
// names. They take no parameters, so each mention of a name is replaced, not just calls:
// `glEnable(x)` becomes `devtools_glEnable(x)`, and taking the function's address would give the
// address of the pointer variable. Any file that includes this header sees the redirection from
// here on, so a file that is meant to use the engine's own gl* pointers should not include it.
#define glActiveTexture devtools_glActiveTexture
#define glAttachShader devtools_glAttachShader
#define glBindBuffer devtools_glBindBuffer
// DevOverlay::AfterFrame uses this one directly, to bind the render output before the ImGui
// backend draws.
#define glBindFramebuffer devtools_glBindFramebuffer
#define glBindSampler devtools_glBindSampler
#define glBindTexture devtools_glBindTexture
#define glBindVertexArray devtools_glBindVertexArray
// The preprocessor matches whole identifiers, so this define leaves glBlendEquationSeparate alone
// and that name needs its own line. The same goes for glEnable and glEnableVertexAttribArray.
#define glBlendEquation devtools_glBlendEquation
#define glBlendEquationSeparate devtools_glBlendEquationSeparate
#define glBlendFuncSeparate devtools_glBlendFuncSeparate
#define glBufferData devtools_glBufferData
#define glBufferSubData devtools_glBufferSubData
#define glCompileShader devtools_glCompileShader
#define glCreateProgram devtools_glCreateProgram
#define glCreateShader devtools_glCreateShader
#define glDeleteBuffers devtools_glDeleteBuffers
#define glDeleteProgram devtools_glDeleteProgram
#define glDeleteShader devtools_glDeleteShader
#define glDeleteTextures devtools_glDeleteTextures
#define glDeleteVertexArrays devtools_glDeleteVertexArrays
#define glDetachShader devtools_glDetachShader
#define glDisable devtools_glDisable
#define glDrawElements devtools_glDrawElements
#define glEnable devtools_glEnable
#define glEnableVertexAttribArray devtools_glEnableVertexAttribArray
#define glGenBuffers devtools_glGenBuffers
#define glGenTextures devtools_glGenTextures
#define glGenVertexArrays devtools_glGenVertexArrays
#define glGetAttribLocation devtools_glGetAttribLocation
#define glGetIntegerv devtools_glGetIntegerv
#define glGetProgramInfoLog devtools_glGetProgramInfoLog
#define glGetProgramiv devtools_glGetProgramiv
#define glGetShaderInfoLog devtools_glGetShaderInfoLog
#define glGetShaderiv devtools_glGetShaderiv
#define glGetString devtools_glGetString
#define glGetStringi devtools_glGetStringi
#define glGetUniformLocation devtools_glGetUniformLocation
#define glIsEnabled devtools_glIsEnabled
#define glLinkProgram devtools_glLinkProgram
#define glPixelStorei devtools_glPixelStorei
#define glScissor devtools_glScissor
#define glShaderSource devtools_glShaderSource
#define glTexImage2D devtools_glTexImage2D
#define glTexParameteri devtools_glTexParameteri
#define glUniform1i devtools_glUniform1i
#define glUniformMatrix4fv devtools_glUniformMatrix4fv
#define glUseProgram devtools_glUseProgram
#define glVertexAttribPointer devtools_glVertexAttribPointer
// Also called directly by DevOverlay::AfterFrame, with the size of the render output, after the
// framebuffer is bound.
#define glViewport devtools_glViewport
