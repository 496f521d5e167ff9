#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tarvex {

// The 16 bytes that start a firmware image (and that the mouse returns for its running
// image), little-endian. Only the checksum means anything to the program.
struct FirmwareHeader {
    static constexpr size_t kSize = 16;

    std::uint32_t checksum = 0;
    std::uint16_t field4 = 0;
    std::uint16_t field6 = 0;
    std::uint32_t field8 = 0;
    std::uint8_t field12 = 0;
    std::uint8_t field13 = 0;
    std::uint16_t field14 = 0;

    // The header in the first 16 bytes of `bytes` (missing bytes read as 0).
    static FirmwareHeader Parse(std::span<const std::uint8_t> bytes);
    std::array<std::uint8_t, kSize> Bytes() const;
};

// CRC-32 of the reflected polynomial 0xEDB88320, initial value 0xFFFFFFFF, no final inversion
// (so "123456789" gives 0x340BC6D9, not the usual 0xCBF43926).
std::uint32_t FirmwareCrc32(std::span<const std::uint8_t> bytes);

// The checksum an image's header carries: the CRC of everything after the header. An image
// shorter than a header has none (0).
std::uint32_t ImageChecksum(std::span<const std::uint8_t> image);

}  // namespace tarvex
