#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "device/Reports.h"

namespace tarvex {

// One command frame of report 6, byte by byte as it travels.
#pragma pack(push, 1)
struct CommandFrame {
    std::uint8_t reportId = kReportCommand;
    std::uint8_t command = 0;
    std::uint8_t sequence = 0;
    std::uint8_t packetField = kSinglePacket;  // index << 4 | count
    std::uint8_t checksum = 0;                 // low byte of the sum of bytes 0 to 31
    std::array<std::uint8_t, kPayloadLength> payload{};
};
#pragma pack(pop)
static_assert(sizeof(CommandFrame) == kFrameLength, "a command frame is 32 bytes on the wire");

// The low eight bits of the sum of the frame's 32 bytes, the checksum byte counted as 0.
std::uint8_t FrameChecksum(std::span<const std::uint8_t, kFrameLength> bytes);

// Fills in the checksum of a frame whose other bytes are final.
void SealFrame(CommandFrame& frame);
bool FrameChecksumIsValid(const CommandFrame& frame);

std::span<const std::uint8_t, kFrameLength> BytesOf(const CommandFrame& frame);

}  // namespace tarvex
