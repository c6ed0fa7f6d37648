#include "engine/core/log.h"

#include <cstdio>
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
};

LogState& State() {
    static LogState state;
    return state;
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
