#pragma once
// Compiling and linking one GLSL program of the GLES 3 backend.
#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace engine {

// The linked program of `vertexSource` and `fragmentSource`, or 0 with `error` naming `what` and
// the driver's log. The stages are released either way.
GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string_view what, std::string& error);

}  // namespace engine
