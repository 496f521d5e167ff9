#pragma once

#include <memory>
#include <string>

#include "storage/FileSystem.h"

namespace tarvex::cli {

// A command that changes the data folder's profiles or macro library takes the folder's lock for
// its run. The `tarvex` window holds that lock for as long as it runs: it keeps the profiles and
// the library in memory and saves them over the files, so a change made behind its back would
// be lost at its next save. `refused` is set when the window (or another command) holds it;
// a folder where no lock can be had at all (read-only, say) is not refused for that.
std::unique_ptr<fs::FileLock> LockForChange(const std::u16string& dataFolder, bool& refused);

// The line a command refuses with while the window runs.
std::string WindowRunningReason();

}  // namespace tarvex::cli
