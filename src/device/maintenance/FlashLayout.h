#pragma once

#include <array>
#include <cstdint>

// Where things lie in the mouse's 512 KB flash, as the update sees it.
namespace tarvex {

constexpr std::uint32_t kFlashSize = 0x80000;
constexpr std::uint32_t kLowImageBase = 0x0;  // image 367: the first 0x2B000 bytes
constexpr std::uint32_t kLowImageSize = 0x2B000;
constexpr std::uint32_t kRunningHeaderAddress = 0x2B070;  // the running image's header
constexpr std::uint32_t kHighImageBase = 0x52000;         // image 366
constexpr std::uint32_t kHighImageLimit = 0x26F80;        // the largest image 366
constexpr std::uint32_t kLowImageLimit = 0x52000;         // the largest image 367
// Below this address the flash is guarded by the lock; the application image above it is not.
constexpr std::uint32_t kLockedRegionEnd = kHighImageBase;

// The demonstration package's unlock value: only the virtual mouse takes it, and the program
// never sends the demonstration images to a mouse that is not virtual.
constexpr std::array<std::uint8_t, 4> kDemoUnlockValue = {0x54, 0x56, 0x58, 0x44};  // "TVXD"

}  // namespace tarvex
