#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Small helpers shared by the fuzz targets.
namespace tarvex::fuzz {

// Stops the run with a message when a property of the code under test does not hold, so
// libFuzzer keeps the input that broke it.
inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// `text` as the program stores it: byte-order mark, then UTF-16 little-endian.
inline std::string Utf16File(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

}  // namespace tarvex::fuzz
