#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "input/Macro.h"

namespace tarvex {

// A macro as the mouse plays it back: three bytes per command action.
//  byte A: the action's release bit (0x80) + kind + bits 11 to 8 of the delay after it, where
//          kind is 0x30 keyboard key, 0x20 modifier key, 0x10 mouse button, 0x40 horizontal
//          movement, 0x50 vertical movement, 0x60 wheel;
//  byte B: bits 7 to 0 of that delay (a delay is limited to 4095 ms);
//  byte C: the key's HID usage; for a modifier or a mouse button its bit (1 << (usage & 7));
//          the signed amount for a movement or the wheel.
// Only a delay right after a command action travels, carried by that action; a delay before
// the first command action or after another delay is dropped.
std::vector<std::uint8_t> BuildMacroStream(const Macro& macro);

constexpr std::uint32_t kMaxStreamDelay = 4095;
constexpr size_t kMacroChunkBytes = 25;

// One frame's worth of a stream. packetField: chunk index in the high nibble, chunk count in
// the low one. payload: byte 0 the number of stream bytes in the chunk plus one, byte 1 the
// slot, bytes 2 to 26 the stream bytes (zero past the end).
struct MacroChunk {
    std::uint8_t packetField = 0;
    std::array<std::uint8_t, 2 + kMacroChunkBytes> payload{};

    friend bool operator==(const MacroChunk&, const MacroChunk&) = default;
};

// The chunks of a stream for a macro slot: length / 25 rounded up, at least one (an empty
// stream still goes as one chunk of length byte 1).
std::vector<MacroChunk> ChunkMacroStream(const std::vector<std::uint8_t>& stream,
                                         std::uint8_t slot);

}  // namespace tarvex
