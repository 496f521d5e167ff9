#pragma once

#include <filesystem>
#include <optional>

namespace tarvex {

// Keeping a user's damaged file before anything replaces it. The backup takes the first free
// name of "<name>.bad", "<name>.bad.1", "<name>.bad.2", ... so an earlier backup is never
// overwritten, however often the program starts on a damaged folder. A path that is a symbolic
// link keeps the file the link points to (beside that file); the link itself stays.

// Moves the file to its backup name. Nothing when there is no regular file to keep or no free
// name could be taken; the caller must then leave the file where it is.
std::optional<std::filesystem::path> KeepAsBad(const std::filesystem::path& file);

// Copies the file to its backup name and leaves it in place, for a file whose readable part the
// program goes on using (a macro library cut short by a damaged line).
std::optional<std::filesystem::path> KeepCopyAsBad(const std::filesystem::path& file);

}  // namespace tarvex
