// Engine log: information, warning and error lines, each with an optional context object.
// Lines go to every installed sink; the default sink writes to stderr, and the game adds a log
// file in the data folder for the lines the terminal does not show. Tests install a LogCapture
// to assert on what was said.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/handle.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string message;
    ObjectId context;  // the object the line is about; null when none
};

using LogSink = std::function<void(const LogLine&)>;

namespace Log {

// ---- Writing --------------------------------------------------------------
void Info(std::string_view message, ObjectId context = {});     // information line
void Warning(std::string_view message, ObjectId context = {});  // warning line
void Error(std::string_view message, ObjectId context = {});    // error line
void Write(LogLevel level, std::string_view message, ObjectId context = {});

// ---- Sinks ----------------------------------------------------------------
int AddSink(LogSink sink);            // returns an id for RemoveSink
void RemoveSink(int id);              // removing an unknown id does nothing
void SetStderrEnabled(bool enabled);  // the default stderr sink; on at start
void SetMinimumStderrLevel(LogLevel level);

// ---- The log file -----------------------------------------------------------
// Appends every line, of every level, to file until CloseFile. The file is opened without
// following a symbolic link and must be a regular file; one grown past kLogFileLimit, at the
// opening or by the lines of a long session, is moved to "<file>.old" and begun anew, so the log
// never fills the disk. False with a reason on failure.
inline constexpr long kLogFileLimit = 1024 * 1024;
bool OpenFile(const std::filesystem::path& file, std::string* error);
void CloseFile();

}  // namespace Log

// Collects every line logged while it lives (tests assert on these).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view text) const;  // a line holding text
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    int sink_ = 0;
};

const char* ToString(LogLevel level);

// ---- Text from files in log lines -------------------------------------------------------------
// A log line holds at most kMaxLogLine bytes; longer ones are cut, saying how long they were.
inline constexpr size_t kMaxLogLine = 2000;
inline constexpr size_t kMaxQuoted = 64;  // bytes of a quoted value shown before the cut

// text made safe for a terminal: control characters, C1 controls and bytes that are no UTF-8
// become escapes (\n, \x1b...), and past max bytes the rest is cut with "... (N bytes)".
std::string EscapeForLog(std::string_view text, size_t max = kMaxLogLine);
// A value from a file (a key, a name) quoted for a message: 'value', escaped and cut.
std::string Quoted(std::string_view value, size_t max = kMaxQuoted);

}  // namespace engine
