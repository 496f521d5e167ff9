#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Conversions between the UTF-16 texts the program keeps and the UTF-8 of terminals and paths.
// Unpaired surrogates and malformed UTF-8 become U+FFFD, so a conversion never fails or throws.
namespace tarvex {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// A file system path for a UTF-16 path text, portable to platforms whose native paths are wide.
std::filesystem::path ToPath(std::u16string_view path);
std::u16string FromPath(const std::filesystem::path& path);

}  // namespace tarvex
