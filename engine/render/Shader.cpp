/*
 * Turns a pair of GLSL sources into one linked GL program and owns that program's handle. Build
 * drops the old program, compiles both stages, links them, and stores the handle only once the
 * link has succeeded, so a handle of 0 means there is no program to use. Moves hand the handle
 * over and leave 0 behind, which keeps deletion with one owner.
 */
#include "engine/render/Shader.h"

#include "engine/render/GlFunctions.h"

#include <cstring>
#include <utility>

namespace eng {

namespace {

constexpr const char* kEsVersion = "#version 300 es";

std::string ForContext(const char* source) {
    std::string text(source);
    // rfind limited to position 0 is a prefix test: a source that does not begin with the ES
    // version line passes unchanged.
    if (!GetGlCaps().isEs && text.rfind(kEsVersion, 0) == 0) {
        text.replace(0, std::strlen(kEsVersion), "#version 330 core");
    }
    return text;
}

unsigned Compile(GLenum type, const char* source, std::string* error) {
    const std::string text = ForContext(source);
    const char* ptr = text.c_str();
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &ptr, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        if (error != nullptr) {
            *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

Shader::~Shader() {
    Release();
}

Shader::Shader(Shader&& other) noexcept : m_program(std::exchange(other.m_program, 0u)) {}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this != &other) {
        Release();
        m_program = std::exchange(other.m_program, 0u);
    }
    return *this;
}

void Shader::Release() {
    // The loaded check keeps a destructor from calling GL entry points that are not loaded.
    if (m_program != 0 && GetGlCaps().loaded) glDeleteProgram(m_program);
    m_program = 0;
}

bool Shader::Build(const char* vertexSource, const char* fragmentSource, std::string* error) {
    Release();
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) return false;
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached to a program is only marked for deletion; it goes when the program
    // does, so both outcomes of the link free it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        if (error != nullptr) *error = std::string("link: ") + log;
        glDeleteProgram(program);
        return false;
    }
    m_program = program;
    return true;
}

void Shader::Use() const {
    if (m_program != 0) glUseProgram(m_program);
}

int Shader::Uniform(const char* name) const {
    return m_program != 0 ? glGetUniformLocation(m_program, name) : -1;
}

} // namespace eng
