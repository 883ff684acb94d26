#pragma once
// A linked GLSL program. Sources are written as GLSL 300 es; on a desktop
// GL context the version line is rewritten to GLSL 330 core, which accepts
// the same code.

#include <string>

namespace eng {

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;

    // Compiles and links; on failure returns false and puts the compiler's
    // log in `error`. The program is then invalid and Use does nothing.
    [[nodiscard]] bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);

    [[nodiscard]] bool IsValid() const { return m_program != 0; }
    void Use() const;
    // -1 when the program has no such active uniform.
    [[nodiscard]] int Uniform(const char* name) const;
    [[nodiscard]] unsigned Program() const { return m_program; }

private:
    void Release();
    unsigned m_program = 0;
};

} // namespace eng
