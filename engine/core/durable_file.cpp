/*
 * Reads and writes whole files so that a crash leaves either the old content or the new, not a
 * mixture. A write goes to a temporary beside the target, is synced, takes the target's name by
 * rename, and then the folder is synced. WriteNewFileDurably, KeepCopy and MoveAside use a rename
 * that refuses to replace, and the latter two try numbered names until one is free. AppendToFile
 * works in place without syncing and rotates the file at a size limit. Failures come back as a
 * false or empty result with a message.
 */
#include "engine/core/durable_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fmt/format.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// CreateTemporary puts this mark in names and IsTemporaryName looks for it, so cleanup depends on
// both using the same text.
constexpr std::string_view kTempMark = ".tmp-";

// Test hooks. The interruption is used up by one WriteFileDurably call, while g_failWith stays in
// force until it is set back to 0.
std::optional<size_t> g_interruptAfter;
int g_failWith = 0;

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// The default argument is evaluated at the call, so Reason() must run before anything else can
// change errno.
std::string Reason(int code = errno) {
    return std::strerror(code);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

// A file the game is about to replace or append to must be a plain file of its own, or absent.
bool TargetWritable(const fs::path& path, std::string* error) {
    // lstat looks at a link itself rather than its target, so a symbolic link is refused even when
    // it leads to a regular file.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        SetError(error, fmt::format("cannot look at {}: {}", path.string(), Reason()));
        return false;
    }
    if (S_ISREG(st.st_mode)) return true;
    SetError(error, fmt::format("{} is {}; the game writes only regular files of its own",
                                path.string(), KindOf(st.st_mode)));
    return false;
}

// Writes everything, retrying short writes.
bool WriteAll(int fd, std::string_view bytes, const fs::path& file, std::string* error) {
    size_t done = 0;
    while (done < bytes.size()) {
        // The comma expression sets errno and yields -1, so an injected failure takes the same
        // path as a real one.
        ssize_t n = g_failWith ? (errno = g_failWith, -1)
                               : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetError(error, fmt::format("cannot write {}: {}", file.string(), Reason()));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Creates a temporary of a name no other write uses, exclusively, so that a link or file
// planted under a guessable name is never written through.
int CreateTemporary(const fs::path& path, fs::path& tmp, std::string* error) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = path;
        // For "save.json" this gives a name like "save.json.tmp-412-7". The process id separates
        // running games and the counter separates writes within one.
        tmp += fmt::format("{}{}-{}", kTempMark, ::getpid(), counter++);
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        // A leftover from an earlier process with the same id may hold the name, so only that
        // error moves on to the next number.
        if (errno != EEXIST) break;
    }
    SetError(error, fmt::format("cannot create {}: {}", tmp.string(), Reason()));
    return -1;
}

// Writes and syncs a new temporary beside path. A simulated crash stops after crashAfter bytes
// and skips the sync, as a dying process would.
bool WriteTemp(const fs::path& path, std::string_view bytes, std::optional<size_t> crashAfter,
               fs::path& tmp, std::string* error) {
    int fd = CreateTemporary(path, tmp, error);
    if (fd < 0) return false;
    // With crashAfter 5 and 12 bytes, 5 are written. A value beyond the length writes them all,
    // and the call still fails below.
    bool ok = WriteAll(fd, bytes.substr(0, crashAfter.value_or(bytes.size())), tmp, error);
    if (ok && crashAfter) {
        SetError(error, fmt::format("write of {} interrupted after {} bytes", tmp.string(),
                                    std::min(*crashAfter, bytes.size())));
        ok = false;
    } else if (ok && ::fsync(fd) != 0) {
        SetError(error, fmt::format("cannot sync {}: {}", tmp.string(), Reason()));
        ok = false;
    }
    // close can report a delayed write error, so it counts as failure, but it must not overwrite
    // the message of an earlier one.
    if (::close(fd) != 0 && ok) {
        SetError(error, fmt::format("cannot close {}: {}", tmp.string(), Reason()));
        ok = false;
    }
    // A simulated crash leaves its temporary on disk, as a real one would, which gives
    // RemoveStaleTemporaries something to find.
    if (!ok && !crashAfter) ::unlink(tmp.c_str());
    return ok;
}

// Without syncing the folder the rename itself may be lost in a power cut.
bool SyncFolder(const fs::path& path, std::string* error) {
    fs::path folder = path.parent_path();
    // A bare name such as "save.json" has no parent path; its folder is the current one.
    if (folder.empty()) folder = ".";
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

// Renames from to to only when to does not exist. Filesystems without RENAME_NOREPLACE get a
// hard link, which fails just as exclusively.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only errors that can mean the flag is unsupported lead to the fallback. Others, EEXIST above
    // all, return with errno intact, since callers read it to learn why.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

bool HasFileName(const fs::path& path, std::string* error) {
    if (!path.filename().empty()) return true;
    SetError(error, fmt::format("cannot write {}: not a file name", path.string()));
    return false;
}

// With numberAll false the first name is the bare stem, then "stem-2", "stem-3"; with it true the
// series starts at "stem-1".
fs::path Numbered(const fs::path& stem, int n, bool numberAll) {
    if (n == 1 && !numberAll) return stem;
    fs::path name = stem;
    name += fmt::format("-{}", n);
    return name;
}

}  // namespace

bool WriteFileDurably(const fs::path& path, std::string_view bytes, std::string* error) {
    if (!HasFileName(path, error) || !TargetWritable(path, error)) return false;
    // Taken after the checks above, so a refused target does not use up the pending interruption.
    std::optional<size_t> crashAfter = std::exchange(g_interruptAfter, std::nullopt);
    fs::path tmp;
    if (!WriteTemp(path, bytes, crashAfter, tmp, error)) return false;
    // The temporary is in the same folder, hence normally on the same filesystem, where rename
    // swaps the name in one step. Its data is already synced, so the name cannot come to point at
    // unwritten content.
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        SetError(error,
                 fmt::format("cannot rename {} to {}: {}", tmp.string(), path.string(), Reason()));
        ::unlink(tmp.c_str());
        return false;
    }
    // The new content is already in place here, so false from this step means it may not survive a
    // power cut, not that the old file is still there.
    return SyncFolder(path, error);
}

bool WriteNewFileDurably(const fs::path& path, std::string_view bytes, std::string* error,
                         bool* existed) {
    if (existed) *existed = false;
    if (!HasFileName(path, error)) return false;
    fs::path tmp;
    if (!WriteTemp(path, bytes, std::nullopt, tmp, error)) return false;
    if (!RenameNoReplace(tmp, path)) {
        // errno is saved at once, because the calls that follow may change it.
        int code = errno;
        if (existed) *existed = code == EEXIST;
        SetError(error, fmt::format("cannot create {}: {}", path.string(), Reason(code)));
        ::unlink(tmp.c_str());
        return false;
    }
    return SyncFolder(path, error);
}

std::optional<fs::path> KeepCopy(const fs::path& stem, std::string_view bytes, std::string* error) {
    for (int n = 1; n <= 1000; ++n) {
        fs::path name = Numbered(stem, n, false);
        bool existed = false;
        if (WriteNewFileDurably(name, bytes, error, &existed)) return name;
        // Only a taken name is worth another number; a full disk, for example, would fail the same
        // way each time.
        if (!existed) return std::nullopt;
    }
    SetError(error, fmt::format("cannot find a free name beside {}", stem.string()));
    return std::nullopt;
}

std::optional<fs::path> MoveAside(const fs::path& file, const fs::path& stem, std::string* error,
                                  bool numberAll) {
    for (int n = 1; n <= 1000; ++n) {
        fs::path name = Numbered(stem, n, numberAll);
        if (RenameNoReplace(file, name)) {
            // The move has already happened, so a failed folder sync is not reported as a failed
            // move.
            std::string ignored;
            SyncFolder(name, &ignored);
            return name;
        }
        if (errno != EEXIST) {
            SetError(error, fmt::format("cannot move {} to {}: {}", file.string(), name.string(),
                                        Reason()));
            return std::nullopt;
        }
    }
    SetError(error, fmt::format("cannot find a free name beside {}", stem.string()));
    return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::string* error, size_t limit) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer, so the type check below
    // gets its chance to refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SetError(error, fmt::format("cannot open {}: {}", path.string(), Reason()));
        return std::nullopt;
    }
    struct stat st {};
    std::string refusal;
    if (::fstat(fd, &st) != 0) {
        refusal = fmt::format("cannot look at {}: {}", path.string(), Reason());
    } else if (!S_ISREG(st.st_mode)) {
        refusal =
            fmt::format("{} is {}; only regular files are read", path.string(), KindOf(st.st_mode));
    } else if (static_cast<uintmax_t>(st.st_size) > limit) {
        // A file of exactly limit bytes is accepted. The check comes before the reserve below,
        // which therefore cannot ask for more than the limit.
        refusal = fmt::format("{} is {} bytes, more than the {} it may hold; not read",
                              path.string(), st.st_size, limit);
    }
    if (!refusal.empty()) {
        ::close(fd);
        SetError(error, std::move(refusal));
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<size_t>(st.st_size));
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
        if (content.size() + static_cast<size_t>(n) > limit) {  // it grew while being read
            SetError(error, fmt::format("{} grew past {} bytes; not read", path.string(), limit));
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

bool AppendToFile(const fs::path& path, std::string_view line, size_t limit, std::string* error) {
    if (!TargetWritable(path, error)) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, fmt::format("cannot open {}: {}", path.string(), Reason()));
        return false;
    }
    struct stat st {};
    // With a limit of 100 and 90 bytes in the file, a line of 8 is appended, while a line of 20
    // rotates first. An empty file is not rotated, so a line longer than the limit is still
    // written.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 &&
        static_cast<uintmax_t>(st.st_size) + line.size() > limit) {
        ::close(fd);
        fs::path older = path;
        older += ".1";
        // The rename replaces an existing ".1", so only one older file is kept, and it must pass
        // the same check as the target.
        if (!TargetWritable(older, error)) return false;
        if (::rename(path.c_str(), older.c_str()) != 0) {
            SetError(error, fmt::format("cannot move {} to {}: {}", path.string(), older.string(),
                                        Reason()));
            return false;
        }
        // The rename has just freed the name, so O_EXCL makes the open fail if something else has
        // taken it since.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                    0644);
        if (fd < 0) {
            SetError(error, fmt::format("cannot create {}: {}", path.string(), Reason()));
            return false;
        }
    }
    bool ok = WriteAll(fd, line, path, error);
    if (::close(fd) != 0 && ok) {
        SetError(error, fmt::format("cannot close {}: {}", path.string(), Reason()));
        ok = false;
    }
    return ok;
}

// "save.json.tmp-412-7" matches because only digits and dashes follow the mark;
// "save.json.tmp-old" does not. Without a mark after some leading name, only a plain ".tmp" ending
// counts.
bool IsTemporaryName(std::string_view name) {
    size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return name.ends_with(".tmp");
    std::string_view tail = name.substr(mark + kTempMark.size());
    return !tail.empty() && tail.find_first_not_of("0123456789-") == std::string_view::npos;
}

// Age is not considered, so this must run while no write is under way in the folder, or a live
// temporary would vanish before its rename. A folder that cannot be opened gives 0.
int RemoveStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::error_code typeError;
        // is_regular_file follows links, so links need their own test to be left alone.
        if (!entry.is_regular_file(typeError) || entry.is_symlink(typeError)) continue;
        if (!IsTemporaryName(entry.path().filename().string())) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

namespace durable_file_testing {
void InterruptNextWriteAfter(size_t bytes) {
    g_interruptAfter = bytes;
}
void FailWritesWith(int error) {
    g_failWith = error;
}
}  // namespace durable_file_testing

}  // namespace engine
