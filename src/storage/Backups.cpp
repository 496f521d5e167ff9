#include "storage/Backups.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "storage/FileSystem.h"

namespace tarvex {
namespace {

// More backups than anyone keeps of one file; beyond it the file is left alone.
constexpr int kMaxBackups = 1000;
constexpr std::uint64_t kMaxCopyBytes = 1ull << 30;

std::filesystem::path BackupName(const std::filesystem::path& file, int n) {
    std::filesystem::path name = file;
    name += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
    return name;
}

bool Taken(const std::filesystem::path& name) {
    std::error_code error;
    return std::filesystem::symlink_status(name, error).type() !=
           std::filesystem::file_type::not_found;
}

bool IsRegularFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::symlink_status(file, error).type() ==
           std::filesystem::file_type::regular;
}

// Tries the free backup names in order with `take`, which must fail when the name is taken by
// the time it acts (another process may take one between the check and the act).
template <typename Take>
std::optional<std::filesystem::path> FirstFreeName(const std::filesystem::path& file, Take take) {
    for (int n = 0; n < kMaxBackups; ++n) {
        const std::filesystem::path candidate = BackupName(file, n);
        if (Taken(candidate)) {
            continue;
        }
        if (take(candidate)) {
            return candidate;
        }
        if (!Taken(candidate)) {
            return std::nullopt;  // failed for another reason than a race for the name
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> KeepAsBad(const std::filesystem::path& path) {
    const std::filesystem::path file = fs::ResolveLinks(path);
    if (!IsRegularFile(file)) {
        return std::nullopt;
    }
    return FirstFreeName(file, [&file](const std::filesystem::path& candidate) {
        return fs::RenameNoReplace(file, candidate);
    });
}

std::optional<std::filesystem::path> KeepCopyAsBad(const std::filesystem::path& path) {
    const std::filesystem::path file = fs::ResolveLinks(path);
    if (!IsRegularFile(file)) {
        return std::nullopt;
    }
    std::vector<char> bytes;
    {
        fs::ReadOpening opening = fs::OpenForReading(file, kMaxCopyBytes);
        if (opening.file == nullptr) {
            return std::nullopt;
        }
        char chunk[64 * 1024];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, opening.file)) > 0) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        const bool failed = std::ferror(opening.file) != 0;
        std::fclose(opening.file);
        if (failed) {
            return std::nullopt;
        }
    }
    // The copy is written whole under a temporary name first, so a backup name never holds half
    // a file.
    fs::TemporaryFile temporary = fs::CreateTemporaryBeside(file);
    if (temporary.file == nullptr) {
        return std::nullopt;
    }
    const bool written =
        std::fwrite(bytes.data(), 1, bytes.size(), temporary.file) == bytes.size() &&
        fs::SyncToDisk(temporary.file);
    const bool closed = std::fclose(temporary.file) == 0;
    std::optional<std::filesystem::path> kept;
    if (written && closed) {
        kept = FirstFreeName(file, [&temporary](const std::filesystem::path& candidate) {
            return fs::RenameNoReplace(temporary.path, candidate);
        });
    }
    if (!kept) {
        std::error_code ignored;
        std::filesystem::remove(temporary.path, ignored);
    }
    return kept;
}

}  // namespace tarvex
