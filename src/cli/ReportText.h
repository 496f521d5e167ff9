#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "device/MouseIds.h"

namespace tarvex::cli {

// One input report as a line of text: what each byte says ("online, DPI level 3, 1000 Hz, ...")
// or, for a report that is not report 4 or is cut short, its bytes.
std::string DescribeInputReport(ConnectionMode mode, std::span<const std::uint8_t> report);

}  // namespace tarvex::cli
