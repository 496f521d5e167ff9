#include "storage/FileSystem.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// The system names its own file replacement ReplaceFile (a macro for ReplaceFileW); ours is
// tarvex::fs::ReplaceFile.
#undef ReplaceFile

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "storage/windows/ReplaceWait.h"

namespace tarvex::fs {
namespace {

constexpr int kNameAttempts = 100;
// The first wait before a replace is tried again; each further wait doubles, up to the longest.
constexpr std::chrono::milliseconds kFirstReplaceWait{10};
constexpr std::chrono::milliseconds kLongestReplaceWait{250};

// The reasons read as on the other platforms ("No such file or directory", "Permission
// denied") wherever the system's error has a portable meaning, and in the system's own words
// otherwise.
std::string SystemReason(DWORD error) {
    const std::error_code code(static_cast<int>(error), std::system_category());
    const std::error_condition portable = code.default_error_condition();
    if (portable.category() == std::generic_category()) {
        return portable.message();
    }
    return code.message();
}

// The errno value for a system error, for callers that report errno after a failed call.
int ErrnoFor(DWORD error) {
    const std::error_condition portable =
        std::error_code(static_cast<int>(error), std::system_category()).default_error_condition();
    return portable.category() == std::generic_category() ? portable.value() : EIO;
}

// A handle closed when the object goes.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) {
            ::CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

  private:
    HANDLE handle_;
};

// What sits at an opened handle: a regular file (with its size), a folder, or something else
// (a console, the NUL device, a pipe) that is never read or replaced.
struct Kind {
    OpenProblem problem = OpenProblem::None;
    std::string reason;
    std::uint64_t size = 0;
};

Kind KindOf(HANDLE handle) {
    Kind kind;
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        kind.problem = OpenProblem::NotRegular;
        kind.reason = "is not a regular file";
    } else if (!::GetFileInformationByHandle(handle, &info)) {
        kind.problem = OpenProblem::Unreadable;
        kind.reason = "cannot be read: " + SystemReason(::GetLastError());
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        kind.problem = OpenProblem::Directory;
        kind.reason = "is a directory";
    } else {
        kind.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    }
    return kind;
}

bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

// A stdio stream that owns `handle` (closed with the stream, also when this fails).
std::FILE* StreamOf(HANDLE handle, int flags, const char* mode) {
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), flags);
    if (fd < 0) {
        ::CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, mode);
    if (file == nullptr) {
        ::_close(fd);
    }
    return file;
}

std::mutex replaceWaitMutex;
ReplaceWait& CurrentReplaceWait() {
    static ReplaceWait wait = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
    return wait;
}

void WaitBeforeRetry(std::chrono::milliseconds ms) {
    ReplaceWait wait;
    {
        const std::lock_guard<std::mutex> lock(replaceWaitMutex);
        wait = CurrentReplaceWait();
    }
    wait(ms);
}

// A refusal that another program's open handle causes and that goes when it lets go. Access
// is denied, rather than the file shared badly, when the holder did not share deletion.
bool MayPass(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE;
}

}  // namespace

ReplaceWait SetReplaceWait(ReplaceWait wait) {
    const std::lock_guard<std::mutex> lock(replaceWaitMutex);
    return std::exchange(CurrentReplaceWait(), std::move(wait));
}

ReadOpening OpenForReading(const std::filesystem::path& path, std::uint64_t maxBytes) {
    ReadOpening result;
    // Shared with every other reader and writer, so that reading never gets in the way of a
    // save of another program; a folder opens too (backup semantics), so that it can be named.
    Handle handle(::CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) {
        const DWORD error = ::GetLastError();
        result.problem = IsMissing(error) ? OpenProblem::Missing : OpenProblem::Unreadable;
        result.reason = result.problem == OpenProblem::Missing
                            ? "does not exist"
                            : "cannot be read: " + SystemReason(error);
        return result;
    }
    const Kind kind = KindOf(handle.get());
    if (kind.problem != OpenProblem::None) {
        result.problem = kind.problem;
        result.reason = kind.reason;
        return result;
    }
    if (kind.size > maxBytes) {
        result.problem = OpenProblem::TooLarge;
        result.reason = "is larger than " + SizeText(maxBytes);
        return result;
    }
    result.file = StreamOf(handle.release(), _O_RDONLY | _O_BINARY, "rb");
    if (result.file == nullptr) {
        result.problem = OpenProblem::Unreadable;
        result.reason = "cannot be read: the file could not be opened";
    }
    return result;
}

TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target) {
    TemporaryFile result;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    {
        // Only a regular file is ever replaced: a save never turns a folder or a device (the
        // NUL device, say) into a file of ours.
        Handle existing(::CreateFileW(target.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (existing.valid()) {
            const Kind kind = KindOf(existing.get());
            if (kind.problem == OpenProblem::Directory || kind.problem == OpenProblem::NotRegular) {
                result.reason = kind.reason;
                return result;
            }
            // The replaced file keeps being hidden or a system file when it was one.
            const DWORD now = ::GetFileAttributesW(target.c_str());
            if (now != INVALID_FILE_ATTRIBUTES) {
                const DWORD kept = now & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
                attributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
            }
        }
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::filesystem::path candidate = target;
        candidate += ".tmp." + UniqueSuffix(::GetCurrentProcessId());
        // Created new, never opened if anything is already there, and a link or other reparse
        // point planted under the name is the thing opened, never what it points to: our bytes
        // go only into a file we made.
        HANDLE handle =
            ::CreateFileW(candidate.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          nullptr, CREATE_NEW, attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;
            }
            result.reason = "cannot be written: " + SystemReason(error);
            return result;
        }
        result.file = StreamOf(handle, _O_WRONLY | _O_BINARY, "wb");
        if (result.file == nullptr) {
            result.reason = "cannot be written: the file could not be opened";
            ::DeleteFileW(candidate.c_str());
            return result;
        }
        result.path = std::move(candidate);
        return result;
    }
    result.reason = "cannot be written: no free temporary name beside it";
    return result;
}

bool SyncToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || !::FlushFileBuffers(handle)) {
        // The caller reports errno, as it does for the other platforms' flush.
        errno = handle == INVALID_HANDLE_VALUE ? EBADF : ErrnoFor(::GetLastError());
        return false;
    }
    return true;
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& reason) {
    // One rename that replaces the target whole (the file system swaps the names in one step,
    // so the target is never missing or torn) and is on the disk when it returns.
    std::chrono::milliseconds waited{0};
    std::chrono::milliseconds next = kFirstReplaceWait;
    for (;;) {
        if (::MoveFileExW(from.c_str(), to.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = ::GetLastError();
        // A folder or a read-only file at the target refuses for good, with the same error a
        // held file gives; only a held file is worth waiting for.
        const DWORD attributes = ::GetFileAttributesW(to.c_str());
        const bool lasting =
            attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
        if (!MayPass(error) || lasting || waited >= kReplaceRetryBudget) {
            reason = "cannot be replaced: " + SystemReason(error);
            return false;
        }
        WaitBeforeRetry(next);
        waited += next;
        next = std::min(next * 2, kLongestReplaceWait);
    }
}

bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the rename fails when anything is at `to`.
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
    // Only a path that is a link (a reparse point) is resolved; any other comes back as given,
    // spelled as the caller spelled it.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    // The system follows the whole chain when it opens the path; the handle then names the
    // file at its end. A chain that loops or leads nowhere comes back as given.
    Handle handle(::CreateFileW(path.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid()) {
        return path;
    }
    const DWORD needed =
        ::GetFinalPathNameByHandleW(handle.get(), nullptr, 0, FILE_NAME_NORMALIZED);
    if (needed == 0) {
        return path;
    }
    std::wstring final(needed, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle.get(), final.data(), needed, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= needed) {
        return path;
    }
    final.resize(length);
    return std::filesystem::path(final);
}

FileLock::~FileLock() {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing releases the lock
}

std::unique_ptr<FileLock> TryLockFile(const std::filesystem::path& path, bool& heldElsewhere) {
    heldElsewhere = false;
    Handle handle(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr));
    if (!handle.valid() || KindOf(handle.get()).problem != OpenProblem::None) {
        return nullptr;
    }
    // One byte locked exclusively: the lock file holds nothing, and a lock beyond its end is
    // still a lock. It goes with the handle, also when the process ends however it ends.
    OVERLAPPED at{};
    if (!::LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                      &at)) {
        heldElsewhere = ::GetLastError() == ERROR_LOCK_VIOLATION;
        return nullptr;
    }
    return std::make_unique<FileLock>(reinterpret_cast<std::intptr_t>(handle.release()));
}

}  // namespace tarvex::fs
