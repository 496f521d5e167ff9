#pragma once

#include <string>
#include <string_view>

namespace tarvex {

// The separator of the paths the program composes below the data folder: the platform's own
// ("/" here, "\\" on Windows), so that a path it shows or stores (the profile files' paths in
// the settings) reads as the system writes paths.
extern const char16_t kPathSeparator;

// The per-user folder below which every settings file lives, ending with a path separator.
// Here: $XDG_CONFIG_HOME (or ~/.config) + "/ZuvuzaVazavErer20241212U/"; on Windows the roaming
// application-data folder + "\\ZuvuzaVazavErer20241212U\\".
std::u16string DefaultDataFolder();

// The data folder's "config" folder, ending with a path separator: every settings file is
// named below it.
std::u16string ConfigFolder(std::u16string_view dataFolder);

// Creates the data folder and its "config" subfolder when they are missing. Failure is not
// reported here: the file operations that follow fail on their own.
void CreateDataFolders(std::u16string_view dataFolder);

// `folder` with a trailing separator added when it lacks one.
std::u16string WithTrailingSeparator(std::u16string folder);

// The lock the window holds on its data folder for as long as it runs: config/tarvex.lock.
std::u16string DataFolderLockPath(std::u16string_view dataFolder);

}  // namespace tarvex
