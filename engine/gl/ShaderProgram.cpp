/*
 * Compiles a vertex and a fragment source, links them into one GL program and offers uniform
 * lookup and typed setters. The constructor does all the work that can fail: either both stages
 * compile and the program links, or it throws with the driver's log. After that a caller looks up
 * locations, calls Use() and writes values through Set.
 */
#include "engine/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <vector>

namespace engine::gl {

namespace {

// Every shader is written once for both GLs; this prelude goes before it: the version (GLSL 3.30
// core on the desktop, GLSL ES 3.00 for WebGL 2) and, for ES, the precisions the desktop's
// GLSL has by default.
#ifdef __EMSCRIPTEN__
constexpr std::string_view kPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
constexpr std::string_view kPrelude = "#version 330 core\n";
#endif

GlObject Compile(const std::string& program, GLenum stage, std::string_view source) {
    GlObject shader = GlObject::Adopt(GlObject::Kind::Shader, glCreateShader(stage));
    // GLSL wants the version line first, so the prelude is the first of the two strings and
    // `source` must not bring its own #version. The lengths are passed, so neither view needs a
    // terminating zero.
    const char* texts[] = {kPrelude.data(), source.data()};
    const GLint lengths[] = {static_cast<GLint>(kPrelude.size()), static_cast<GLint>(source.size())};
    glShaderSource(shader.id(), 2, texts, lengths);
    glCompileShader(shader.id());
    GLint ok = 0;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetShaderiv(shader.id(), GL_INFO_LOG_LENGTH, &size);
        // At least one zeroed char, so log.data() is a valid empty string when the driver has no
        // log.
        std::vector<char> log(static_cast<std::size_t>(std::max(size, 1)));
        glGetShaderInfoLog(shader.id(), size, nullptr, log.data());
        throw std::runtime_error("shader '" + program + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 ") does not compile: " + log.data());
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource)
    : name_(std::move(name)) {
    // The parameter has been moved from, so name_ is what the messages use. Both stages compile
    // before a program object is made.
    const GlObject vs = Compile(name_, GL_VERTEX_SHADER, vertexSource);
    const GlObject fs = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
    program_ = GlObject::Adopt(GlObject::Kind::Program, glCreateProgram());
    glAttachShader(program_.id(), vs.id());
    glAttachShader(program_.id(), fs.id());
    glLinkProgram(program_.id());
    // The linked program no longer needs the shader objects; while attached, a deleted shader
    // would live on as long as the program.
    glDetachShader(program_.id(), vs.id());
    glDetachShader(program_.id(), fs.id());
    GLint ok = 0;
    glGetProgramiv(program_.id(), GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint size = 0;
        glGetProgramiv(program_.id(), GL_INFO_LOG_LENGTH, &size);
        std::vector<char> log(static_cast<std::size_t>(std::max(size, 1)));
        glGetProgramInfoLog(program_.id(), size, nullptr, log.data());
        throw std::runtime_error("shader '" + name_ + "' does not link: " + log.data());
    }
}

void ShaderProgram::Use() const { glUseProgram(program_.id()); }

int ShaderProgram::Uniform(const char* name) const { return glGetUniformLocation(program_.id(), name); }

// glUniform calls write to the program in use, so Use() on the program that gave `location` must
// come first.
void ShaderProgram::Set(int location, int value) { glUniform1i(location, value); }
void ShaderProgram::Set(int location, float value) { glUniform1f(location, value); }
void ShaderProgram::Set(int location, const Vec2& value) { glUniform2fv(location, 1, glm::value_ptr(value)); }
void ShaderProgram::Set(int location, const Vec3& value) { glUniform3fv(location, 1, glm::value_ptr(value)); }
void ShaderProgram::Set(int location, const Vec4& value) { glUniform4fv(location, 1, glm::value_ptr(value)); }
void ShaderProgram::Set(int location, const Mat4& value) {
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(int location, const glm::mat3& value) {
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine::gl
