#pragma once

#include <array>
#include <cstdint>

#include "device/Reports.h"

namespace tarvex {

// Input report 4, the mouse's live state, as read from its input interface.
#pragma pack(push, 1)
struct InputReport {
    std::uint8_t reportId = kReportInput;
    std::uint8_t online = 0;        // receiver only: non-zero while the mouse answers it
    std::uint8_t dpiLevel = 0;      // current DPI level 0 to 7
    std::uint8_t rateCode = 0;      // 0x08, 0x04, 0x02, 0x01, 0x11, 0x12, other: highest
    std::uint8_t battery = 0;       // percent
    std::uint8_t charging = 0;      // 1 charging, 2 full, other not charging
    std::uint8_t lightingSlot = 0;  // current lighting effect slot
    std::uint8_t launch = 0;        // 1-based key whose program launch fired; 0 none
    std::uint8_t rateClass = 0;     // receiver rate class 8, 4, 2 or 1; other values ignored
    std::uint8_t sensorCode = 0;    // 0: none
    std::uint8_t tenthButton = 0;   // non-zero: the mouse has a tenth programmable button
    std::array<std::uint8_t, 21> unused{};
};
#pragma pack(pop)
static_assert(sizeof(InputReport) == kInputReportBytes, "input report 4 is 32 bytes");

}  // namespace tarvex
