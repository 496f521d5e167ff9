/*
 * Composes paths below the data folder with kPathSeparator, and creates the config folder, which
 * also creates the data folder above it.
 */
#include "storage/DataFolder.h"

#include <filesystem>
#include <system_error>

#include "storage/Utf.h"

namespace tarvex {

void CreateDataFolders(std::u16string_view dataFolder) {
    std::error_code ignored;
    std::filesystem::create_directories(ToPath(ConfigFolder(dataFolder)), ignored);
}

std::u16string ConfigFolder(std::u16string_view dataFolder) {
    return std::u16string(dataFolder) + u"config" + kPathSeparator;
}

std::u16string WithTrailingSeparator(std::u16string folder) {
    // Either separator counts as trailing, so "a/" and "a\\" stay as they are; an empty folder
    // becomes the separator alone.
    if (folder.empty() || (folder.back() != u'/' && folder.back() != u'\\')) {
        folder += kPathSeparator;
    }
    return folder;
}

std::u16string DataFolderLockPath(std::u16string_view dataFolder) {
    return ConfigFolder(dataFolder) + u"tarvex.lock";
}

}  // namespace tarvex
