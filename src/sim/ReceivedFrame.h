#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "device/Reports.h"

namespace tarvex::sim {

// A SET of report 6 as the mouse reads it, byte by byte: report id, command, sequence number,
// packet field, checksum, then 27 payload bytes. The mouse judges frames with this reading of
// its own, never with the sender's frame code, so that a slip on the sending side shows up as
// a refused frame instead of being agreed with.
class ReceivedFrame {
  public:
    static constexpr std::size_t kChecksumByte = 4;
    static constexpr std::size_t kPayloadStart = 5;

    // The first 32 bytes of `transfer`; a shorter transfer is read as if padded with zeros.
    explicit ReceivedFrame(std::span<const std::uint8_t> transfer);

    std::uint8_t reportId() const { return bytes_[0]; }
    std::uint8_t command() const { return bytes_[1]; }
    std::uint8_t sequence() const { return bytes_[2]; }
    std::uint8_t packetField() const { return bytes_[3]; }
    int packetIndex() const { return bytes_[3] >> 4; }
    int packetCount() const { return bytes_[3] & 0x0F; }
    std::uint8_t checksum() const { return bytes_[kChecksumByte]; }
    // Payload byte i (0 to 26) = frame byte 5 + i.
    std::uint8_t payload(std::size_t i) const { return bytes_[kPayloadStart + i]; }
    std::span<const std::uint8_t> payloadBytes() const {
        return std::span<const std::uint8_t>(bytes_).subspan(kPayloadStart);
    }

    // What byte 4 must hold: the low eight bits of the sum of bytes 0 to 31, byte 4 itself not
    // counted.
    std::uint8_t ExpectedChecksum() const;
    bool ChecksumHolds() const { return checksum() == ExpectedChecksum(); }

  private:
    std::array<std::uint8_t, kFrameLength> bytes_{};
};

}  // namespace tarvex::sim
