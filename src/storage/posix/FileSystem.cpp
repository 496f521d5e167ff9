#include "storage/FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tarvex::fs {
namespace {

constexpr int kLinkHops = 40;  // as many as the system itself follows
constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0600;

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

}  // namespace

ReadOpening OpenForReading(const std::filesystem::path& path, std::uint64_t maxBytes) {
    ReadOpening result;
    // Without blocking, so that opening a FIFO returns at once; the descriptor is checked before
    // a single byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        result.problem =
            error == ENOENT || error == ENOTDIR ? OpenProblem::Missing : OpenProblem::Unreadable;
        result.reason = result.problem == OpenProblem::Missing
                            ? "does not exist"
                            : "cannot be read: " + SystemReason(error);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.problem = OpenProblem::Unreadable;
        result.reason = "cannot be read: " + SystemReason(errno);
    } else if (S_ISDIR(info.st_mode)) {
        result.problem = OpenProblem::Directory;
        result.reason = "is a directory";
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = OpenProblem::NotRegular;
        result.reason = "is not a regular file";
    } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        result.problem = OpenProblem::TooLarge;
        result.reason = "is larger than " + SizeText(maxBytes);
    }
    if (result.problem != OpenProblem::None) {
        ::close(fd);
        return result;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    result.file = ::fdopen(fd, "rb");
    if (result.file == nullptr) {
        result.problem = OpenProblem::Unreadable;
        result.reason = "cannot be read: " + SystemReason(errno);
        ::close(fd);
    }
    return result;
}

TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target) {
    TemporaryFile result;
    mode_t mode = kNewFileMode;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        // Only a regular file is ever replaced: a save never turns a folder, a FIFO or a device
        // (a link to /dev/null, say) into a file of ours.
        if (!S_ISREG(info.st_mode)) {
            result.reason = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
            return result;
        }
        mode = info.st_mode & 07777;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path candidate = target;
        candidate += ".tmp." + UniqueSuffix(static_cast<unsigned long long>(::getpid()));
        // Exclusive and without following links: a file or a link planted under the name makes
        // this attempt fail instead of sending our bytes wherever it points.
        const int fd =
            ::open(candidate.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            result.reason = "cannot be written: " + SystemReason(errno);
            return result;
        }
        // The process's umask may have taken bits away; the copy gets exactly the target's.
        ::fchmod(fd, mode);
        result.file = ::fdopen(fd, "wb");
        if (result.file == nullptr) {
            result.reason = "cannot be written: " + SystemReason(errno);
            ::close(fd);
            ::unlink(candidate.c_str());
            return result;
        }
        result.path = std::move(candidate);
        return result;
    }
    result.reason = "cannot be written: no free temporary name beside it";
    return result;
}

bool SyncToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& reason) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        reason = "cannot be replaced: " + SystemReason(errno);
        return false;
    }
    std::filesystem::path folder = to.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // Some file systems refuse to sync a folder; the rename has happened all the same.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    // File systems without the no-replace rename: a hard link fails when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    return ::unlink(from.c_str()) == 0;
}

std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int hop = 0; hop < kLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) {
            return current;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, error);
        if (error) {
            return current;
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return path;
}

FileLock::~FileLock() {
    ::close(static_cast<int>(handle_));  // closing releases the lock
}

std::unique_ptr<FileLock> TryLockFile(const std::filesystem::path& path, bool& heldElsewhere) {
    heldElsewhere = false;
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, kNewFileMode);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileLock>(fd);
}

}  // namespace tarvex::fs
