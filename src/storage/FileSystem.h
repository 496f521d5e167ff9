#pragma once

#include <cstdio>
#include <filesystem>

// The handful of file calls that differ between platforms. Each platform has one source file
// under its own folder; the build picks it.
namespace tarvex::fs {

// Opens for binary reading; nullptr when the file cannot be opened.
std::FILE* OpenForReading(const std::filesystem::path& path);
// Creates or truncates for binary writing; nullptr when that is not possible.
std::FILE* OpenForWriting(const std::filesystem::path& path);
// Pushes the written bytes of an open file to the storage device.
bool SyncToDisk(std::FILE* file);

}  // namespace tarvex::fs
