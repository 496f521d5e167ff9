#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sim/MouseSettings.h"
#include "sim/ReceivedFrame.h"

namespace tarvex::sim {

// How the mouse judges one SET of report 6. Only an accepted frame is acknowledged and stored.
enum class FrameVerdict {
    Accepted,
    WrongLength,     // the lighting frame travels with 33 bytes, every other frame with 32
    BadChecksum,     // byte 4 is not the low byte of the sum of bytes 0 to 31
    UnknownCommand,  // not one of the twelve command numbers
    BadPacketField,  // a packet index or count the command never uses, or a chunk out of turn
    BadPayload,      // a reset without its 0xFF, a macro chunk with a bad length or slot
};

std::string_view VerdictName(FrameVerdict verdict);

// A macro stream on its way in, chunk by chunk. The mouse keeps a slot's stream only once its
// last chunk has arrived, so a stream cut short never plays.
struct MacroUpload {
    int count = 0;  // chunks announced by the packet field; 0 while nothing is on its way
    int next = 0;   // the index the next chunk must carry
    std::vector<std::uint8_t> bytes;
};
using MacroUploads = std::array<MacroUpload, kMacroSlots>;

// Checks a whole SET transfer of report 6 (byte 0 is the report id). A macro chunk after the
// first must continue the upload of its slot.
FrameVerdict CheckFrame(std::span<const std::uint8_t> transfer, const MacroUploads& uploads);

// Stores what an accepted frame carries in `settings`: its payload, a macro chunk, or the
// effect of a reset.
void ApplyFrame(const ReceivedFrame& frame, MouseSettings& settings, MacroUploads& uploads);

}  // namespace tarvex::sim
