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
};

LogState& State() {
    static LogState state;
    return state;
}

// Opens for appending, never through a link, and only a regular file; -1 and errno otherwise.
int OpenForAppend(const std::filesystem::path& file, struct stat* info) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        int reason = S_ISREG(info->st_mode) ? errno : EINVAL;
        ::close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

// One write a line, so lines of two processes never interleave; a full disk loses the line.
void WriteToFile(int fd, const LogLine& line) {
    std::string text = fmt::format("[{}] {}\n", ToString(line.level), line.message);
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

namespace Log {

void Write(LogLevel level, std::string_view message, ObjectId context) {
    LogState& state = State();
    LogLine line{level, std::string(message), context};
    if (state.stderrEnabled && level >= state.stderrMinimum) {
        std::fprintf(stderr, "[%s] %s\n", ToString(level), line.message.c_str());
    }
    if (state.file >= 0) WriteToFile(state.file, line);
    // A sink may add or remove sinks; iterate over a copy.
    std::vector<SinkEntry> sinks = state.sinks;
    for (const SinkEntry& entry : sinks) entry.sink(line);
}

void Info(std::string_view message, ObjectId context) { Write(LogLevel::Info, message, context); }
void Warning(std::string_view message, ObjectId context) {
    Write(LogLevel::Warning, message, context);
}
void Error(std::string_view message, ObjectId context) { Write(LogLevel::Error, message, context); }

int AddSink(LogSink sink) {
    LogState& state = State();
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
void SetMinimumStderrLevel(LogLevel level) { State().stderrMinimum = level; }

bool OpenFile(const std::filesystem::path& file, std::string* error) {
    CloseFile();
    struct stat info {};
    int fd = OpenForAppend(file, &info);
    if (fd >= 0 && info.st_size > kLogFileLimit) {
        ::close(fd);
        std::filesystem::path old = file;
        old += ".old";
        fd = ::rename(file.c_str(), old.c_str()) == 0 ? OpenForAppend(file, &info) : -1;
    }
    if (fd < 0) {
        if (error) {
            *error = fmt::format("cannot write the log {}: {}", file.string(), std::strerror(errno));
        }
        return false;
    }
    State().file = fd;
    return true;
}

void CloseFile() {
    LogState& state = State();
    if (state.file >= 0) ::close(state.file);
    state.file = -1;
}

}  // namespace Log

LogCapture::LogCapture() {
    sink_ = Log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const LogLine& line : lines_) {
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
