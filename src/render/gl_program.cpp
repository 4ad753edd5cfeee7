/*
 * Compiles a vertex and a fragment shader, links them and ties the program's lifetime to its
 * GlProgram owner. Build returns either the program or an error carrying GL's log. The GL calls
 * need a current context, including the one in the destructor.
 */
#include "render/gl_program.hpp"

#include <epoxy/gl.h>

namespace gridline {

namespace {

Result<GLuint> Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  glDeleteShader(shader);
  return Fail(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
              " shader does not compile: " + log);
}

}  // namespace

Result<GlProgram> GlProgram::Build(const char* vertexSource, const char* fragmentSource) {
  Result<GLuint> vs = Compile(GL_VERTEX_SHADER, vertexSource);
  if (!vs) return Fail(vs.error());
  Result<GLuint> fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fs) {
    // So far the vertex shader is a bare GL name that no object owns, so it has to be freed by
    // hand.
    glDeleteShader(*vs);
    return Fail(fs.error());
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, *vs);
  glAttachShader(program, *fs);
  glLinkProgram(program);
  // Deleting an attached shader only marks it, and it goes when the program does. Done here, it
  // covers both a good and a failed link.
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return GlProgram(program);
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  glDeleteProgram(program);
  return Fail(std::string("shader program does not link: ") + log);
}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
  if (this != &o) {
    // The program held until now would leak if its name were just overwritten. Zeroing the source
    // afterwards keeps its destructor from deleting the program that moved here.
    if (id_) glDeleteProgram(id_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

int GlProgram::Uniform(const char* name) const {
  // GL answers -1 when the program has no active uniform of that name, and setting a uniform at -1
  // is silently ignored.
  return glGetUniformLocation(id_, name);
}

}  // namespace gridline
