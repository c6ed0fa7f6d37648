#include "engine/core/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fmt/format.h>

namespace engine {
namespace {

std::optional<size_t> g_interruptAfter;

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

std::string Reason() { return std::strerror(errno); }

// Writes everything, retrying short writes.
bool WriteAll(int fd, std::string_view bytes, const std::filesystem::path& tmp,
              std::string* error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, fmt::format("cannot write {}: {}", tmp.string(), Reason()));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes and syncs the temporary file. A simulated crash stops after crashAfter bytes and
// skips the sync, as a dying process would.
bool WriteTemp(const std::filesystem::path& tmp, std::string_view bytes,
               std::optional<size_t> crashAfter, std::string* error) {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, fmt::format("cannot create {}: {}", tmp.string(), Reason()));
        return false;
    }
    bool ok = WriteAll(fd, bytes.substr(0, crashAfter.value_or(bytes.size())), tmp, error);
    if (ok && crashAfter) {
        SetError(error, fmt::format("write of {} interrupted after {} bytes", tmp.string(),
                                    std::min(*crashAfter, bytes.size())));
        ok = false;
    } else if (ok && ::fsync(fd) != 0) {
        SetError(error, fmt::format("cannot sync {}: {}", tmp.string(), Reason()));
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        SetError(error, fmt::format("cannot close {}: {}", tmp.string(), Reason()));
        ok = false;
    }
    return ok;
}

// Without syncing the folder the rename itself may be lost in a power cut.
bool SyncFolder(const std::filesystem::path& folder, std::string* error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, fmt::format("cannot open folder {}: {}", folder.string(), Reason()));
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) SetError(error, fmt::format("cannot sync folder {}: {}", folder.string(), Reason()));
    ::close(fd);
    return ok;
}

}  // namespace

bool WriteFileDurably(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error) {
    if (path.filename().empty()) {
        SetError(error, fmt::format("cannot write {}: not a file name", path.string()));
        return false;
    }
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    std::optional<size_t> crashAfter = std::exchange(g_interruptAfter, std::nullopt);
    if (!WriteTemp(tmp, bytes, crashAfter, error)) {
        if (!crashAfter) ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        SetError(error, fmt::format("cannot rename {} to {}: {}", tmp.string(), path.string(),
                                    Reason()));
        ::unlink(tmp.c_str());
        return false;
    }
    std::filesystem::path folder = path.parent_path();
    return SyncFolder(folder.empty() ? std::filesystem::path(".") : folder, error);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, fmt::format("cannot open {}: {}", path.string(), Reason()));
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, fmt::format("cannot read {}: {}", path.string(), Reason()));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

namespace durable_file_testing {
void InterruptNextWriteAfter(size_t bytes) { g_interruptAfter = bytes; }
}  // namespace durable_file_testing

}  // namespace engine
