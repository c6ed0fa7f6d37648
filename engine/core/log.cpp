/*
 * Escapes each message to a single line and passes it to stderr, the open log file and the
 * registered sinks, in that order. The functions of Log share one LogState, created on first use.
 * Write counts the bytes it adds to the file and, past the limit, calls OpenFile again, which
 * renames the full file to ".old" and starts a new one. LogCapture registers a sink for its
 * lifetime and gathers the lines, whatever the stderr settings are.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {
namespace {

struct SinkEntry {
    int id;
    LogSink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    LogLevel stderrMinimum = LogLevel::Info;
    int file = -1;
    std::filesystem::path filePath;
    long fileSize = 0;  // bytes in the file, to move it aside once it passes kLogFileLimit
};

LogState& State() {
    static LogState state;
    return state;
}

// Opens for appending, never through a link, and only a regular file; -1 and errno otherwise.
int OpenForAppend(const std::filesystem::path& file, struct stat* info) {
    // O_APPEND puts each write at the file's current end even when another process writes too,
    // O_CLOEXEC keeps the descriptor out of programs started from this one, and a newly created
    // file is open to its owner only.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        int reason = S_ISREG(info->st_mode) ? errno : EINVAL;
        ::close(fd);
        // close may change errno, so the reason is put back for the caller's message.
        errno = reason;
        return -1;
    }
    return fd;
}

// One write a line, so lines of two processes never interleave; a full disk loses the line.
long WriteToFile(int fd, const LogLine& line) {
    std::string text = fmt::format("[{}] {}\n", ToString(line.level), line.message);
    const char* at = text.data();
    size_t left = text.size();
    // An interrupted write is retried and a partial one continues where it stopped. On a failure
    // the count of bytes already written is returned, which keeps fileSize right.
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return static_cast<long>(text.size() - left);
        at += n;
        left -= static_cast<size_t>(n);
    }
    return static_cast<long>(text.size());
}

}  // namespace

namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 when none starts there.
size_t Utf8Length(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) return 0;
    // Four lead bytes narrow the range of the second byte: E0 and F0 to exclude overlong forms, ED
    // to exclude surrogates, F4 to stay within U+10FFFF. So E0 80 80 fails, as 0x80 is below 0xA0.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (size_t i = 1; i < length; ++i) {
        unsigned char c = byte(at + i);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
    }
    return length;
}

void AppendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += fmt::format("\\x{:02x}", c);
    }
}

}  // namespace

std::string EscapeForLog(std::string_view text, size_t max) {
    std::string out;
    size_t at = 0;
    // The limit is tested before each character, so the output can run a few bytes past max but
    // never ends inside a character or an escape.
    while (at < text.size() && out.size() < max) {
        size_t length = Utf8Length(text, at);
        auto c = static_cast<unsigned char>(text[at]);
        // U+0080 to U+009F are control characters of two bytes: C2 9B is written as \x9b and both
        // bytes are skipped. An invalid byte is escaped alone and reading resumes at the next.
        bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length == 0 || c < 0x20 || c == 0x7F || c1) {
            AppendEscape(out, c1 ? static_cast<unsigned char>(text[at + 1]) : c);
            at += c1 ? 2 : 1;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    if (at < text.size()) out += fmt::format("... ({} bytes)", text.size());
    return out;
}

std::string Quoted(std::string_view value, size_t max) {
    return "'" + EscapeForLog(value, max) + "'";
}

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

namespace Log {

void Write(LogLevel level, std::string_view message, ObjectId context) {
    LogState& state = State();
    LogLine line{level, EscapeForLog(message), context};
    if (state.stderrEnabled && level >= state.stderrMinimum) {
        std::fprintf(stderr, "[%s] %s\n", ToString(level), line.message.c_str());
    }
    if (state.file >= 0) {
        state.fileSize += WriteToFile(state.file, line);
        // A long session moves its log aside as an opening would, so it never fills the disk.
        if (state.fileSize > kLogFileLimit) OpenFile(state.filePath, nullptr);
    }
    // A sink may add or remove sinks; iterate over a copy.
    std::vector<SinkEntry> sinks = state.sinks;
    for (const SinkEntry& entry : sinks) entry.sink(line);
}

void Info(std::string_view message, ObjectId context) {
    Write(LogLevel::Info, message, context);
}
void Warning(std::string_view message, ObjectId context) {
    Write(LogLevel::Warning, message, context);
}
void Error(std::string_view message, ObjectId context) {
    Write(LogLevel::Error, message, context);
}

int AddSink(LogSink sink) {
    LogState& state = State();
    // Ids count up and are not reused, so a late RemoveSink cannot hit a newer sink.
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

// An unknown id does nothing. A sink removed while Write is passing a line round can still receive
// that line, since Write goes over a copy.
void RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}
void SetMinimumStderrLevel(LogLevel level) {
    State().stderrMinimum = level;
}

// The current log is closed first, so after a failure no file is open and Write skips that output
// until a later call succeeds.
bool OpenFile(const std::filesystem::path& file, std::string* error) {
    CloseFile();
    struct stat info {};
    int fd = OpenForAppend(file, &info);
    if (fd >= 0 && info.st_size > kLogFileLimit) {
        ::close(fd);
        std::filesystem::path old = file;
        old += ".old";
        // rename replaces an earlier ".old". The second open creates an empty file and refreshes
        // info, so fileSize starts again from the new file's size.
        fd = ::rename(file.c_str(), old.c_str()) == 0 ? OpenForAppend(file, &info) : -1;
    }
    if (fd < 0) {
        if (error) {
            *error =
                fmt::format("cannot write the log {}: {}", file.string(), std::strerror(errno));
        }
        return false;
    }
    LogState& state = State();
    state.file = fd;
    state.filePath = file;
    state.fileSize = info.st_size;
    return true;
}

void CloseFile() {
    LogState& state = State();
    if (state.file >= 0) ::close(state.file);
    // Makes a second call harmless and keeps Write off the closed descriptor.
    state.file = -1;
}

}  // namespace Log

LogCapture::LogCapture() {
    // The sink holds this object's address, so the object must stay in place until its destructor
    // removes the sink.
    sink_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sink_);
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const LogLine& line : lines_) {
        // The stored message is already escaped, so a newline has to be searched for as a
        // backslash and an n.
        if (line.level == level && line.message.find(text) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const LogLine& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

}  // namespace engine
