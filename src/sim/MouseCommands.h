#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "device/CommandFrame.h"
#include "sim/MouseSettings.h"

namespace tarvex::sim {

// How the mouse judges one SET of report 6. Only an accepted frame is acknowledged and stored.
enum class FrameVerdict {
    Accepted,
    WrongLength,     // the lighting frame travels with 33 bytes, every other frame with 32
    BadChecksum,     // byte 4 is not the low byte of the sum of bytes 0 to 31
    UnknownCommand,  // not one of the twelve command numbers
    BadPacketField,  // a packet index or count the command never uses
    BadPayload,      // a reset without its 0xFF, a macro chunk with a bad length or slot
};

std::string_view VerdictName(FrameVerdict verdict);

// Checks a whole SET transfer of report 6 (byte 0 is the report id).
FrameVerdict CheckFrame(std::span<const std::uint8_t> transfer);

// Stores what an accepted frame carries in `settings`: its payload, a macro chunk, or the
// effect of a reset.
void ApplyFrame(const CommandFrame& frame, MouseSettings& settings);

}  // namespace tarvex::sim
