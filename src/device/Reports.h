#pragma once

#include <cstddef>
#include <cstdint>

// Report ids and command numbers of the mouse's protocol, with their meaning on the wire.
namespace tarvex {

constexpr std::uint8_t kReportInput = 4;        // input report: live state of the mouse
constexpr std::uint8_t kReportStatus = 5;       // feature GET: byte 5 non-zero = mouse answers
constexpr std::uint8_t kReportCommand = 6;      // feature SET a frame, GET its acknowledgement
constexpr std::uint8_t kReportPairing = 0xBC;   // feature SET to the receiver: enter pairing
constexpr std::uint8_t kReportFirmware = 0xBF;  // firmware update transfers

constexpr size_t kFrameLength = 32;       // every command frame and status reply
constexpr size_t kInputReportBytes = 32;  // input report 4 with its id byte
constexpr size_t kLightingTransfer = 33;  // the lighting frame travels with one extra 0 byte
constexpr size_t kPairingLength = 8;
constexpr size_t kPayloadLength = 27;        // frame bytes 5 to 31
constexpr std::uint8_t kPairingCommand = 3;  // byte 1 of the pairing report

enum class Command : std::uint8_t {
    WriteButtons = 0x01,        // three bytes per button, device order
    WriteDpiLevels = 0x02,      // current level, level mask, eight 16-bit sensor codes
    WriteDpiColours = 0x03,     // eight colours of three bytes
    WritePollingRate = 0x04,    // one rate code
    WriteLiftHeight = 0x05,     // 1 or 2
    WriteLighting = 0x06,       // four bytes, 33-byte transfer
    WritePowerOptions = 0x07,   // sleep time, movement-lighting mode
    WriteSensorOptions = 0x08,  // angle snap, motion sync, ripple control
    WriteDebounce = 0x09,       // one byte
    FactoryReset = 0x0F,        // byte 5 = 0xFF
    WriteMacroChunk = 0x10,     // length, slot, 25 stream bytes
    ClearMacros = 0x11,         // byte 5 = 0xFF
};

// Packet field of a single-packet command: index 0 of 1.
constexpr std::uint8_t kSinglePacket = 0x01;

constexpr std::uint8_t PacketField(int index, int count) {
    return static_cast<std::uint8_t>(((index & 0x0F) << 4) | (count & 0x0F));
}

}  // namespace tarvex
