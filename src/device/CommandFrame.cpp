/*
 * Computes, fills in and checks the checksum byte of a packed 32-byte command frame.
 */
#include "device/CommandFrame.h"

#include <numeric>

namespace tarvex {

std::uint8_t FrameChecksum(std::span<const std::uint8_t, kFrameLength> bytes) {
    unsigned sum = std::accumulate(bytes.begin(), bytes.end(), 0u);
    // Subtracting the checksum byte makes the sum the same whatever that byte holds, so validating
    // a sealed frame recomputes the stored value.
    sum -= bytes[4];
    // For example, a sum of 0x1234 gives a checksum of 0x34.
    return static_cast<std::uint8_t>(sum & 0xFF);
}

std::span<const std::uint8_t, kFrameLength> BytesOf(const CommandFrame& frame) {
    return std::span<const std::uint8_t, kFrameLength>(
        reinterpret_cast<const std::uint8_t*>(&frame), kFrameLength);
}

void SealFrame(CommandFrame& frame) {
    frame.checksum = 0;
    frame.checksum = FrameChecksum(BytesOf(frame));
}

bool FrameChecksumIsValid(const CommandFrame& frame) {
    return frame.checksum == FrameChecksum(BytesOf(frame));
}

}  // namespace tarvex
