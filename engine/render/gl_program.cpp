/*
 * Builds linked GLSL programs, either from source or from a binary the driver handed out in an
 * earlier run. Build first tries Load when it is given a cache; if that fails it compiles both
 * stages, links them and passes the result to Keep, which writes the file the next Load will look
 * for. GlProgramCache supplies the file name and the key, and both sides must derive them from the
 * same two sources and driver string. These calls need a current OpenGL context, apart from the
 * hashing and naming.
 */
#include "engine/render/gl_program.h"

#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "engine/core/durable_file.h"

namespace engine {

namespace {

// A cached program's file: the magic and version, the key of its sources and driver, the
// driver's binary format, then the driver's bytes.
constexpr char kProgramMagic[8] = {'G', 'B', 'P', 'R', 'O', 'G', '\0', '\1'};
// 8 + 8 + 4 = 20 bytes, so the driver's binary starts at offset 20. Load and Keep both rely on
// this layout, with the numbers in the machine's own byte order.
constexpr size_t kProgramHeader = sizeof(kProgramMagic) + sizeof(uint64_t) + sizeof(uint32_t);
constexpr size_t kMaxProgramFile = size_t{16} << 20;

// Takes the running hash as an argument, so several strings can be chained into one key.
uint64_t Fnv1a(uint64_t hash, std::string_view bytes) {
    for (char c : bytes) {
        // Plain char may be signed; without the cast a byte above 127 would be sign-extended and
        // flip the upper bits of the hash too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// glGetString returns null on error, and building a std::string from null is undefined.
std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte is kept, so an object without a log gives an empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

}  // namespace

GLuint CompileShader(GLenum stage, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error) *error = InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

std::optional<GlProgramCache> GlProgramCache::ForCurrentContext(std::filesystem::path folder) {
    // epoxy reports the version as ten times major plus minor, so 41 is OpenGL 4.1.
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary"))
        return std::nullopt;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return std::nullopt;
    std::string driver =
        GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION) + "\n";
    return GlProgramCache(std::move(folder), std::move(driver));
}

uint64_t GlProgramCache::KeyOf(const std::string& vertex, const std::string& fragment) const {
    uint64_t hash = Fnv1a(0xcbf29ce484222325ull, driver_);
    hash = Fnv1a(hash, vertex);
    // The zero byte marks where the vertex source ends; without it "ab" + "c" and "a" + "bc" would
    // hash alike.
    hash = Fnv1a(hash, std::string_view("\0", 1));
    return Fnv1a(hash, fragment);
}

std::filesystem::path GlProgramCache::FileOf(const std::string& vertex,
                                             const std::string& fragment) const {
    return folder_ / fmt::format("program-{:016x}.bin", KeyOf(vertex, fragment));
}

// The program from its file, when the file is whole and the driver takes it back.
bool GlProgram::Load(const GlProgramCache& cache, const std::string& vertex,
                     const std::string& fragment) {
    std::optional<std::string> bytes =
        ReadWholeFile(cache.FileOf(vertex, fragment), nullptr, kMaxProgramFile);
    if (!bytes || bytes->size() <= kProgramHeader ||
        std::memcmp(bytes->data(), kProgramMagic, sizeof(kProgramMagic)) != 0) {
        return false;
    }
    uint64_t key = 0;
    uint32_t format = 0;
    std::memcpy(&key, bytes->data() + sizeof(kProgramMagic), sizeof key);
    std::memcpy(&format, bytes->data() + sizeof(kProgramMagic) + sizeof key, sizeof format);
    // The name already carries the key, but a file copied or renamed to this name still holds its
    // own key and is turned down here.
    if (key != cache.KeyOf(vertex, fragment)) return false;
    program_ = glCreateProgram();
    glProgramBinary(program_, format, bytes->data() + kProgramHeader,
                    static_cast<GLsizei>(bytes->size() - kProgramHeader));
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    glGetError();  // a format the driver no longer knows is an error of the call; no matter
    // The driver may refuse a binary at any time. Resetting program_ to 0 lets Build go on to
    // compile as if nothing had been tried.
    if (!ok) {
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

// Writes the linked program's bytes for a later run; a cache that cannot be written is no
// fault, the program is only compiled again next time.
void GlProgram::Keep(const GlProgramCache& cache, const std::string& vertex,
                     const std::string& fragment) const {
    GLint length = 0;
    glGetProgramiv(program_, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<size_t>(length) > kMaxProgramFile - kProgramHeader) return;
    std::string file(kProgramHeader + static_cast<size_t>(length), '\0');
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program_, length, &written, &format, file.data() + kProgramHeader);
    if (written <= 0 || written > length) return;
    // The driver may write fewer bytes than it announced; the unused tail is cut off so that Load
    // passes back the exact length.
    file.resize(kProgramHeader + static_cast<size_t>(written));
    const uint64_t key = cache.KeyOf(vertex, fragment);
    const auto format32 = static_cast<uint32_t>(format);
    std::memcpy(file.data(), kProgramMagic, sizeof(kProgramMagic));
    std::memcpy(file.data() + sizeof(kProgramMagic), &key, sizeof key);
    std::memcpy(file.data() + sizeof(kProgramMagic) + sizeof key, &format32, sizeof format32);
    WriteFileDurably(cache.FileOf(vertex, fragment), file, nullptr);
}

bool GlProgram::Build(const std::string& vertex, const std::string& fragment, std::string* error,
                      const GlProgramCache* cache) {
    fromCache_ = cache && Load(*cache, vertex, fragment);
    if (fromCache_) return true;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    // The hint only counts if set before glLinkProgram.
    if (cache) glProgramParameteri(program_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = InfoLog(program_, true);
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    if (cache) Keep(*cache, vertex, fragment);
    return true;
}

// A missing uniform's -1 is remembered as well, so the driver is asked once per name.
GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(program_, name);
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace engine
