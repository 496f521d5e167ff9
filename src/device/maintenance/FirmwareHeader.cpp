/*
 * Reads and writes the 16-byte little-endian image header and computes the CRC that its checksum
 * field holds. Parse and Bytes mirror each other field by field through Le and PutLe, and
 * ImageChecksum runs FirmwareCrc32 over whatever follows the header.
 */
#include "device/maintenance/FirmwareHeader.h"

namespace tarvex {
namespace {

// Table-driven CRC: entry i is byte i shifted through eight rounds of the reflected polynomial,
// and the table is built at compile time.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Assembles `width` bytes from `at`, lowest first; bytes past the span's end count as 0, so a
// short buffer parses as a zero-padded header.
std::uint32_t Le(std::span<const std::uint8_t> b, size_t at, size_t width) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value |= static_cast<std::uint32_t>(at + i < b.size() ? b[at + i] : 0) << (8 * i);
    }
    return value;
}

void PutLe(std::array<std::uint8_t, FirmwareHeader::kSize>& out, size_t at, std::uint32_t value,
           size_t width) {
    for (size_t i = 0; i < width; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace

FirmwareHeader FirmwareHeader::Parse(std::span<const std::uint8_t> bytes) {
    FirmwareHeader h;
    h.checksum = Le(bytes, 0, 4);
    h.field4 = static_cast<std::uint16_t>(Le(bytes, 4, 2));
    h.field6 = static_cast<std::uint16_t>(Le(bytes, 6, 2));
    h.field8 = Le(bytes, 8, 4);
    h.field12 = static_cast<std::uint8_t>(Le(bytes, 12, 1));
    h.field13 = static_cast<std::uint8_t>(Le(bytes, 13, 1));
    h.field14 = static_cast<std::uint16_t>(Le(bytes, 14, 2));
    return h;
}

std::array<std::uint8_t, FirmwareHeader::kSize> FirmwareHeader::Bytes() const {
    std::array<std::uint8_t, kSize> out{};
    PutLe(out, 0, checksum, 4);
    PutLe(out, 4, field4, 2);
    PutLe(out, 6, field6, 2);
    PutLe(out, 8, field8, 4);
    PutLe(out, 12, field12, 1);
    PutLe(out, 13, field13, 1);
    PutLe(out, 14, field14, 2);
    return out;
}

// Processes one byte per step through the table and returns the register without the final
// inversion; an empty span gives 0xFFFFFFFF.
std::uint32_t FirmwareCrc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

std::uint32_t ImageChecksum(std::span<const std::uint8_t> image) {
    return image.size() < FirmwareHeader::kSize
               ? 0
               : FirmwareCrc32(image.subspan(FirmwareHeader::kSize));
}

}  // namespace tarvex
