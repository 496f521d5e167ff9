#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// The handful of file calls that differ between platforms. Each platform has one source file
// under its own folder; the build picks it.
namespace tarvex::fs {

// Why a file could not be opened for reading. The kinds matter to the caller: a missing file
// is replaced by defaults, a file whose content is unusable (too large) is kept as a backup and
// replaced, and a file that cannot be read for any other reason is left exactly as it is.
enum class OpenProblem {
    None,
    Missing,     // nothing at the path (or a link that leads nowhere)
    Directory,   // a folder sits at the path
    NotRegular,  // a FIFO, a socket, a device: never read, since it may block or never end
    TooLarge,    // a regular file beyond the limit for its kind
    Unreadable,  // permissions or another error of the system
};

struct ReadOpening {
    std::FILE* file = nullptr;  // open for binary reading when problem is None
    OpenProblem problem = OpenProblem::None;
    std::string reason;  // "is a directory", "is larger than 4 MiB", "cannot be read: ..."
};

// Opens a regular file of at most `maxBytes` bytes for binary reading. The file is opened
// without blocking and checked on the opened descriptor, so a FIFO or a device at the path is
// refused instead of hanging the program or feeding it endless bytes.
ReadOpening OpenForReading(const std::filesystem::path& path, std::uint64_t maxBytes);

// A fresh temporary file beside `target` (which must already be the final file, links resolved),
// created exclusively and without following links, with the permissions of the target when it
// exists and owner-only ones otherwise. `file` is null and `reason` says why on failure, which
// includes a target that exists but is not a regular file: that is never replaced.
struct TemporaryFile {
    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::string reason;
};
TemporaryFile CreateTemporaryBeside(const std::filesystem::path& target);

// Pushes the written bytes of an open file to the storage device.
bool SyncToDisk(std::FILE* file);

// Renames `from` over `to`, then flushes the folder so that the rename itself survives a crash.
bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::string& reason);

// Renames `from` to `to` only when nothing is at `to`; false (and nothing changed) otherwise.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// The file a path finally names: symbolic links followed one by one (relative ones from their
// own folder), so that a save through a link replaces the file the link points to and the link
// stays. A path that is no link comes back unchanged; a chain that loops comes back as given.
std::filesystem::path ResolveLinks(const std::filesystem::path& path);

// An exclusive advisory lock on a file, held until the object goes (or the process ends, however
// it ends). The window holds one on its data folder so that a command-line change cannot be
// made behind its back and then saved over.
class FileLock {
  public:
    // `handle` is the platform's own: a descriptor, or a handle as a number.
    explicit FileLock(std::intptr_t handle) : handle_(handle) {}
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    std::intptr_t handle_;
};

// Takes the lock on `path` (the file is created when missing) without waiting. Nothing when
// another process holds it (`heldElsewhere` set) or the file cannot be had at all.
std::unique_ptr<FileLock> TryLockFile(const std::filesystem::path& path, bool& heldElsewhere);

// What both platforms' file calls say and name the same way (FileSystem.cpp).

// A size limit as a reason says it: "4 MiB", "64 KiB", "1000 bytes".
std::string SizeText(std::uint64_t bytes);

// Eight hexadecimal digits for a temporary file's name that no other save of this or another
// process (`processId`) picks at the same time: the process, a counter and the clock.
std::string UniqueSuffix(unsigned long long processId);

}  // namespace tarvex::fs
