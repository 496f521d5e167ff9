#pragma once

#include <array>
#include <cstdint>

#include "device/Reports.h"

namespace tarvex {

// The firmware update report 0xBF, 136 bytes, sent with a SET and, when a reply is needed,
// read back with a GET into the same buffer (the reply carries the requested bytes at
// offset 8).
#pragma pack(push, 1)
struct UpdateReport {
    std::uint8_t reportId = kReportFirmware;
    std::uint8_t writeCount = 0;  // data bytes being written (0x80 a full block), else 0
    std::uint8_t readCount = 0;   // bytes asked for (0x80 a block, 0x10 a header), else 0
    std::uint8_t command = 0;     // FlashCommand
    std::uint8_t byte4 = 0;       // Write: byte count; Unlock: first byte of the unlock value
    std::array<std::uint8_t, 3> address{};  // 24 bits, most significant first (Unlock: bytes 2-4)
    std::array<std::uint8_t, 128> data{};
};
#pragma pack(pop)
static_assert(sizeof(UpdateReport) == 136, "the update report is 136 bytes on the wire");

enum class FlashCommand : std::uint8_t {
    Transfer = 0,   // write bytes 8.. when writeCount is set; read when readCount is set
    Clear = 1,      // wipe the application image (takes about 3 s)
    Restart = 2,    // reboot into the image held: the device goes away and comes back
    ErasePage = 3,  // the 4 KB page at the address back to 0xFF
    Write = 4,      // write byte4 bytes of data at the address
    Lock = 5,       // unlock with the unlock value in bytes 4 to 7; lock with four zero bytes
};

constexpr std::uint32_t kFlashPage = 0x1000;
constexpr std::uint32_t kFlashBlock = 0x80;

inline void SetAddress(UpdateReport& report, std::uint32_t address) {
    report.address = {static_cast<std::uint8_t>(address >> 16),
                      static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
}

inline std::uint32_t AddressOf(const UpdateReport& report) {
    return (static_cast<std::uint32_t>(report.address[0]) << 16) |
           (static_cast<std::uint32_t>(report.address[1]) << 8) | report.address[2];
}

}  // namespace tarvex
