// A linked GLSL program and its uniform locations, looked up once by name; and the cache of
// linked programs kept between runs, so that a later launch loads what the driver made of
// our shaders instead of compiling them again (on Mesa's software renderer the first compile of
// a run costs ~8 ms and ~8 MB before any program is made, a program loaded costs ~0.5 ms).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

namespace engine {

// Programs as the driver gave them back, one file a pair of sources in folder, named by a hash
// of the sources and the driver's vendor, renderer and version. A file that does not load (a
// new driver, damage) is compiled over and written again.
class GlProgramCache {
  public:
    // A cache in folder for the current context; nullopt when the context cannot give its
    // programs back (OpenGL below 4.1 without GL_ARB_get_program_binary, or no formats).
    static std::optional<GlProgramCache> ForCurrentContext(std::filesystem::path folder);

    std::filesystem::path FileOf(const std::string& vertex, const std::string& fragment) const;
    uint64_t KeyOf(const std::string& vertex, const std::string& fragment) const;

  private:
    GlProgramCache(std::filesystem::path folder, std::string driver)
        : folder_(std::move(folder)), driver_(std::move(driver)) {}
    std::filesystem::path folder_;
    std::string driver_;
};

class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links, or loads the program from cache when it holds it (and keeps it there
    // when it did not); false with the driver's log in error.
    bool Build(const std::string& vertex, const std::string& fragment, std::string* error,
               const GlProgramCache* cache = nullptr);
    bool loadedFromCache() const { return fromCache_; }
    void Use() const { glUseProgram(program_); }
    bool built() const { return program_ != 0; }  // false before Build or after it failed
    GLint Uniform(const char* name);              // -1 when the program has no such uniform

  private:
    bool Load(const GlProgramCache& cache, const std::string& vertex, const std::string& fragment);
    void Keep(const GlProgramCache& cache, const std::string& vertex,
              const std::string& fragment) const;

    GLuint program_ = 0;
    bool fromCache_ = false;
    std::unordered_map<std::string, GLint> uniforms_;
};

// Compiles one shader stage; 0 with the driver's log in error.
GLuint CompileShader(GLenum stage, const std::string& source, std::string* error);

}  // namespace engine
