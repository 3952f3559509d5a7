/*
 * Builds one GLSL program from a vertex and a fragment source: each stage is compiled, then both
 * are attached and linked. The first step to fail ends the work with 0, and `error` is written
 * only then. A program that links belongs to the caller.
 */
#include "engine/render/gl_program.h"

namespace engine {
namespace {

GLuint CompileStage(GLenum type, const char* source, std::string_view what, std::string& error) {
  GLuint stage = glCreateShader(type);
  glShaderSource(stage, 1, &source, nullptr);
  glCompileShader(stage);
  GLint ok = 0;
  glGetShaderiv(stage, GL_COMPILE_STATUS, &ok);
  if (ok) return stage;
  // A driver log longer than 1023 characters is cut to leave room for the terminator.
  char log[1024] = {};
  glGetShaderInfoLog(stage, sizeof log, nullptr, log);
  error = std::string(what) + " shader does not compile: " + log;
  glDeleteShader(stage);
  return 0;
}

}  // namespace

GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string_view what, std::string& error) {
  GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, what, error);
  if (!vertex) return 0;
  GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, what, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // GL only flags an attached shader for deletion and keeps it until the program goes, so this
  // covers both link outcomes.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  error = std::string(what) + " shaders do not link: " + log;
  glDeleteProgram(program);
  return 0;
}

}  // namespace engine
