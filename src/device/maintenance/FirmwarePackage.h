#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvex {

// The firmware the program carries: image 366 (the application, written at 0x52000; its
// header holds the checksum), image 367 (written at 0x0 when the mouse's own differs) and the
// four-byte unlock value of the flash. Built in when the program is built: from the files
// named at configure time, or else a demonstration package that only the virtual mouse takes.
struct FirmwarePackage {
    std::span<const std::uint8_t> image366;
    std::span<const std::uint8_t> image367;
    std::array<std::uint8_t, 4> unlockValue{};
    // The demonstration package: never sent to a mouse that is not virtual.
    bool demo = true;
};

const FirmwarePackage& BuiltInFirmware();

}  // namespace tarvex
