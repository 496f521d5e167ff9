/*
 * Turns a Macro into the three-byte records the mouse plays back, then cuts that stream into
 * 25-byte chunks for one slot. BuildMacroStream skips delay actions except to fold a delay that
 * directly follows a command action into that action's record. ChunkMacroStream tags each chunk
 * with its index, the chunk count, its length and the slot.
 */
#include "input/MacroStream.h"

#include <algorithm>

#include "input/KeyTables.h"

namespace tarvex {
namespace {

enum StreamKind : std::uint8_t {
    kKindMouseButton = 0x10,
    kKindModifier = 0x20,
    kKindKey = 0x30,
    kKindMoveX = 0x40,
    kKindMoveY = 0x50,
    kKindWheel = 0x60,
};

// The mouse only takes 0x03 as a delay; the editors' wider notion does not apply here.
bool IsStreamDelay(const MacroAction& action) {
    return action.bytes[0] == MacroAction::kDelay;
}

}  // namespace

std::vector<std::uint8_t> BuildMacroStream(const Macro& macro) {
    // The buffer is sized from MacroCommandActionNum, not from the actions; the loop stops once no
    // full record fits, and records never written stay zero.
    std::vector<std::uint8_t> stream(3u * macro.MacroCommandActionNum, 0);
    const std::uint32_t count = std::min(macro.MacroActionNum, Macro::kMaxActions);
    size_t out = 0;
    for (std::uint32_t i = 0; i < count && out + 3 <= stream.size(); ++i) {
        const MacroAction& action = macro.actions[i];
        if (IsStreamDelay(action)) {
            continue;
        }
        std::uint32_t delay = 0;
        // Only the very next action is checked, so a delay has to follow a command action directly
        // to travel.
        if (i + 1 < count && IsStreamDelay(macro.actions[i + 1])) {
            delay = std::min(macro.actions[i + 1].DelayValue(), kMaxStreamDelay);
        }
        const std::uint8_t usage = VkToHidUsage(action.bytes[0]);
        std::uint8_t kind = kKindKey;
        std::uint8_t value = usage;
        if (usage >= 0x91 && usage <= 0xE7) {
            kind = kKindModifier;
            // Only the low three bits of the usage choose the bit: usage 0xE1 gives 1 << 1 = 0x02.
            value = static_cast<std::uint8_t>(1u << (usage & 7));
        } else if (usage >= 0xF0 && usage <= 0xF4) {
            kind = kKindMouseButton;
            value = static_cast<std::uint8_t>(1u << (usage & 7));
        } else if (usage == 0xF5 || usage == 0xF6 || usage == 0xF7) {
            kind = usage == 0xF5 ? kKindMoveX : usage == 0xF6 ? kKindMoveY : kKindWheel;
            value = action.bytes[3];
        }
        // Bits 11 to 8 of the delay share this byte with the kind. For example, a key press
        // followed by 300 ms (0x12C) gives 0x30 + 0x01 = 0x31 here and 0x2C in the next byte;
        // capping the delay at 4095 keeps it within those 12 bits.
        stream[out++] = static_cast<std::uint8_t>((action.bytes[1] & MacroAction::kRelease) + kind +
                                                  ((delay >> 8) & 0x0F));
        stream[out++] = static_cast<std::uint8_t>(delay & 0xFF);
        stream[out++] = value;
    }
    return stream;
}

std::vector<MacroChunk> ChunkMacroStream(const std::vector<std::uint8_t>& stream,
                                         std::uint8_t slot) {
    // A 60-byte stream gives three chunks with length bytes 26, 26 and 11, and the last one's
    // packetField is 0x23. An empty stream still gives one chunk whose copy length is zero.
    const size_t count =
        std::max<size_t>(1, (stream.size() + kMacroChunkBytes - 1) / kMacroChunkBytes);
    std::vector<MacroChunk> chunks(count);
    for (size_t i = 0; i < count; ++i) {
        MacroChunk& chunk = chunks[i];
        chunk.packetField = static_cast<std::uint8_t>(((i & 0x0F) << 4) | (count & 0x0F));
        const size_t from = i * kMacroChunkBytes;
        const size_t length =
            from < stream.size() ? std::min(kMacroChunkBytes, stream.size() - from) : 0;
        chunk.payload[0] = static_cast<std::uint8_t>(length + 1);
        chunk.payload[1] = slot;
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(from), length,
                    chunk.payload.begin() + 2);
    }
    return chunks;
}

}  // namespace tarvex
