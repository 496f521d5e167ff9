/*
 * Holds the file helpers that are the same on every platform: size texts for the reasons of failed
 * opens, and suffixes for temporary file names.
 */
#include "storage/FileSystem.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace tarvex::fs {

std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = 1024;
    constexpr std::uint64_t kMiB = 1024 * kKiB;
    // Only exact multiples take a unit: 4194304 gives "4 MiB", 1049600 gives "1025 KiB", and 1536
    // gives "1536 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string UniqueSuffix(unsigned long long processId) {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The counter separates two calls within the same clock tick of one process, and the shifted
    // process id separates processes.
    const unsigned long long mix = (static_cast<unsigned long long>(now) * 0x9E3779B97F4A7C15ull) ^
                                   (processId << 20) ^ counter.fetch_add(1);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", mix);
    // The last eight of the sixteen digits, which are the low 32 bits of the mix.
    return std::string(text + 8);  // eight hex digits are plenty with the retry
}

}  // namespace tarvex::fs
