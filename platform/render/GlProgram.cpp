/*
 * Builds a GLSL program from two source strings and owns the resulting GL object. Each stage is
 * compiled behind the preamble for the current context, then both are linked, and a failure at
 * either step logs the driver's text. The program held so far is replaced only after the new one
 * has linked. A GL context must be current for building and for the destructor's delete.
 */
#include "platform/render/GlProgram.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace engine::gl {
namespace {

GLuint compile(const char* name, GLenum kind, const char* body) {
    std::string_view rest(body);
    // With no line break, find gives npos and min cuts it to the full length, leaving an empty
    // body.
    if (rest.starts_with("#version")) rest.remove_prefix(std::min(rest.size(), rest.find('\n')));
    const std::string source = std::string(preamble()) + std::string(rest);
    const char* text0 = source.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text0, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed byte, so text.data() is a terminated string even when the log length
        // is 0.
        std::vector<char> text(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, text.data());
        log::error(std::string("Renderer: the ") + name + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + text.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

const char* preamble() {
    // ES 3.0 guarantees high precision in fragment shaders; the pictures must
    // not band or drift from the desktop's.
    if (!epoxy_is_desktop_gl())
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    return "#version 330 core\n";
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::build(const char* name, const char* vs, const char* fs) {
    GLuint v = compile(name, GL_VERTEX_SHADER, vs);
    // Skipped after a vertex failure, so on the error path only v can be left to delete.
    GLuint f = v ? compile(name, GL_FRAGMENT_SHADER, fs) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> text(static_cast<std::size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, text.data());
        log::error(std::string("Renderer: the ") + name + " program does not link: " + text.data());
        glDeleteProgram(p);
        return false;
    }
    // A failed rebuild returns before this and keeps the old program usable. After a success,
    // uniform locations must be looked up again.
    if (id_) glDeleteProgram(id_);
    id_ = p;
    return true;
}

}  // namespace engine::gl
