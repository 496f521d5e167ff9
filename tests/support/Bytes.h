#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvex::test {

// The bytes of a file exactly as stored; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// `text` as the program stores it: byte-order mark FF FE, then UTF-16 little-endian.
std::string Utf16File(std::u16string_view text);

}  // namespace tarvex::test
