#pragma once

#include <string>

namespace tarvex::cli {

// Whether this user's `tarvex` window is running: it holds the profiles and the macro library
// in memory and saves them over the files, so a change a command makes to them behind its back
// would be lost at its next save. One file per platform.
bool WindowIsRunning();

// The line a command that changes the data folder refuses with while the window runs.
std::string WindowRunningReason();

}  // namespace tarvex::cli
