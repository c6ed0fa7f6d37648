// A linked GLSL program and its uniform locations, looked up once by name.
#pragma once

#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

namespace engine {

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the driver's log in error.
    bool Build(const std::string& vertex, const std::string& fragment, std::string* error);
    void Use() const { glUseProgram(program_); }
    bool built() const { return program_ != 0; }  // false before Build or after it failed
    GLint Uniform(const char* name);              // -1 when the program has no such uniform

  private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// Compiles one shader stage; 0 with the driver's log in error.
GLuint CompileShader(GLenum stage, const std::string& source, std::string* error);

}  // namespace engine
