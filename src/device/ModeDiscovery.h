#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/MouseIds.h"
#include "device/hid/HidBackend.h"

namespace tarvex {

// The two interfaces the program uses of one connection mode's device.
struct ModeInterfaces {
    // The mode counts as connected only when its feature interface is there.
    bool connected = false;
    std::string inputPath;    // reads report 4; empty when absent
    std::string featurePath;  // takes the feature reports
    std::uint16_t versionNumber = 0;
};

// At most this many interfaces are examined, in enumeration order.
constexpr size_t kMaxExaminedInterfaces = 150;

// Sorts the enumerated interfaces into the three modes by vendor and product id and role: an
// interface whose input report is 32 bytes is the input interface, otherwise one on usage
// page 0x000A is the feature interface; anything else, and any interface that may not be
// opened, is ignored. Where several match a role,
// the last one enumerated wins.
std::array<ModeInterfaces, kConnectionModes> DiscoverModes(
    const std::vector<HidInterfaceInfo>& interfaces);

}  // namespace tarvex
