#pragma once
// Internal to the drawing system: a linked GLSL program and its uniforms.
#include <string>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Sources are written once for both APIs, without a #version line: the
    // current context's (GLSL 3.30 core or GLSL ES 3.00 with high precision)
    // goes in front. A source that starts with its own #version has it replaced.
    // False and an error line (with the compiler's log) on failure.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource);
    GLuint id() const { return id_; }
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// The version and precision lines for the current context.
const char* preamble();

inline void set(GLint at, float v) { glUniform1f(at, v); }
inline void set(GLint at, int v) { glUniform1i(at, v); }
inline void set(GLint at, const glm::vec2& v) { glUniform2f(at, v.x, v.y); }
inline void set(GLint at, const glm::vec3& v) { glUniform3f(at, v.x, v.y, v.z); }
inline void set(GLint at, const glm::vec4& v) { glUniform4f(at, v.x, v.y, v.z, v.w); }
inline void set(GLint at, const glm::mat4& m) { glUniformMatrix4fv(at, 1, GL_FALSE, &m[0][0]); }

}  // namespace engine::gl
