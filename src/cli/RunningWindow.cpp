/*
 * Takes the data folder's lock for commands that change it, and supplies the reason they print
 * when it is held.
 */
#include "cli/RunningWindow.h"

#include "storage/DataFolder.h"
#include "storage/Utf.h"

namespace tarvex::cli {

std::unique_ptr<fs::FileLock> LockForChange(const std::u16string& dataFolder, bool& refused) {
    // The folders are created first so that the lock file's folder exists before locking is tried.
    CreateDataFolders(dataFolder);
    return fs::TryLockFile(ToPath(DataFolderLockPath(dataFolder)), refused);
}

std::string WindowRunningReason() {
    return "tarvex is running on this data folder and would save over this change; make it "
           "there, or close tarvex first";
}

}  // namespace tarvex::cli
