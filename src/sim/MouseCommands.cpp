/*
 * Judges and stores the command frames the virtual mouse receives as report 6. CheckFrame looks up
 * each command in a table of packet rules and tests length, report id, checksum, packet field and
 * payload in that order, returning the first verdict that fails; ApplyFrame then writes an
 * accepted frame into MouseSettings. Both share the per-slot MacroUploads, which carries a
 * multi-chunk macro upload from one frame to the next, so a chunk must be checked against the same
 * uploads it will be applied to.
 */
#include "sim/MouseCommands.h"

#include <algorithm>
#include <utility>

namespace tarvex::sim {

namespace {

constexpr std::uint8_t kResetMarker = 0xFF;    // byte 5 of the reset and clear-macros frames
constexpr std::uint8_t kFirstOfTwo = 0x02;     // packet 0 of 2
constexpr std::uint8_t kSecondOfTwo = 0x12;    // packet 1 of 2
constexpr std::uint8_t kMacroChunkBytes = 25;  // stream bytes a chunk can carry
constexpr std::size_t kMacroDataOffset = 2;    // payload offset of the stream bytes

// Which packet fields each command may carry; the macro chunk is checked on its own.
enum class Packets { Single, SingleOrTwo, Two, Chunked };

struct CommandRule {
    Command command;
    Packets packets;
};

// RuleOf searches this table in order; a command number absent from it is refused as
// UnknownCommand.
constexpr CommandRule kCommandRules[] = {
    {Command::WriteButtons, Packets::SingleOrTwo}, {Command::WriteDpiLevels, Packets::Two},
    {Command::WriteDpiColours, Packets::Single},   {Command::WritePollingRate, Packets::Single},
    {Command::WriteLiftHeight, Packets::Single},   {Command::WriteLighting, Packets::Single},
    {Command::WritePowerOptions, Packets::Single}, {Command::WriteSensorOptions, Packets::Single},
    {Command::WriteDebounce, Packets::Single},     {Command::FactoryReset, Packets::Single},
    {Command::WriteMacroChunk, Packets::Chunked},  {Command::ClearMacros, Packets::Single},
};

const CommandRule* RuleOf(std::uint8_t command) {
    for (const auto& rule : kCommandRules) {
        if (static_cast<std::uint8_t>(rule.command) == command) {
            return &rule;
        }
    }
    return nullptr;
}

// Example for a chunk: field 0x13 is index 1 of 3 and fits, while 0x30 (count 0) and 0x33 (index 3
// of 3) do not.
bool PacketFieldFits(Packets packets, std::uint8_t field) {
    switch (packets) {
        case Packets::Single:
            return field == kSinglePacket;
        case Packets::SingleOrTwo:
            return field == kSinglePacket || field == kFirstOfTwo || field == kSecondOfTwo;
        case Packets::Two:
            return field == kFirstOfTwo || field == kSecondOfTwo;
        case Packets::Chunked: {
            const int index = field >> 4;
            const int count = field & 0x0F;
            return count >= 1 && index < count;
        }
    }
    return false;
}

// Copies the first N payload bytes; the static_assert keeps N within kPayloadLength.
template <size_t N>
void CopyPayload(const ReceivedFrame& frame, std::array<std::uint8_t, N>& target) {
    static_assert(N <= kPayloadLength);
    std::copy_n(frame.payloadBytes().begin(), N, target.begin());
}

// A stream of L bytes goes in ceil(L / 25) chunks (at least one): every chunk but the last is
// full, and the last of several carries at least one byte. Chunk i follows chunk i - 1 of the
// same count for the same slot.
FrameVerdict CheckMacroChunk(const ReceivedFrame& frame, const MacroUploads& uploads) {
    const int length = frame.payload(0);  // stream bytes in this chunk plus one
    const int slot = frame.payload(1);
    // A length byte of 0 or above 26 and a slot of 16 or more are refused here, which also keeps
    // ApplyMacroChunk's slot index and subspan in range.
    if (length < 1 || length > kMacroChunkBytes + 1 || slot >= kMacroSlots) {
        return FrameVerdict::BadPayload;
    }
    const int index = frame.packetIndex();
    const int count = frame.packetCount();
    const bool last = index == count - 1;
    // Example: a 60-byte stream goes as three chunks with length bytes 26, 26 and 11; a lone chunk
    // may carry length 1, an empty stream.
    if ((!last && length != kMacroChunkBytes + 1) || (last && count > 1 && length < 2)) {
        return FrameVerdict::BadPayload;
    }
    const MacroUpload& upload = uploads[static_cast<size_t>(slot)];
    // Index 0 always passes and restarts the slot; a later chunk with no upload running fails
    // because count 0 never matches.
    if (index > 0 && (upload.count != count || upload.next != index)) {
        return FrameVerdict::BadPacketField;
    }
    return FrameVerdict::Accepted;
}

void ApplyMacroChunk(const ReceivedFrame& frame, MouseSettings& settings, MacroUploads& uploads) {
    const auto slot = static_cast<size_t>(frame.payload(1));
    MacroUpload& upload = uploads[slot];
    if (frame.packetIndex() == 0) {
        // The first chunk starts the slot's stream anew.
        settings.macros[slot].clear();
        upload = MacroUpload{frame.packetCount(), 0, {}};
    }
    // Stream bytes follow the length and slot bytes: length byte 11 copies payload bytes 2 to 11.
    const auto data = frame.payloadBytes().subspan(kMacroDataOffset, frame.payload(0) - 1u);
    upload.bytes.insert(upload.bytes.end(), data.begin(), data.end());
    upload.next = frame.packetIndex() + 1;
    // After the last chunk the collected bytes become the slot's stream and the upload returns to
    // count 0, so a further chunk needs index 0 again.
    if (upload.next == upload.count) {
        settings.macros[slot] = std::move(upload.bytes);
        upload = MacroUpload{};
    }
}

}  // namespace

std::string_view VerdictName(FrameVerdict verdict) {
    switch (verdict) {
        case FrameVerdict::Accepted:
            return "accepted";
        case FrameVerdict::WrongLength:
            return "wrong length";
        case FrameVerdict::BadChecksum:
            return "bad checksum";
        case FrameVerdict::UnknownCommand:
            return "unknown command";
        case FrameVerdict::BadPacketField:
            return "bad packet field";
        case FrameVerdict::BadPayload:
            return "bad payload";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

FrameVerdict CheckFrame(std::span<const std::uint8_t> transfer, const MacroUploads& uploads) {
    // The size is checked on the whole transfer, before ReceivedFrame keeps only its first
    // kFrameLength bytes.
    if (transfer.size() != kFrameLength && transfer.size() != kLightingTransfer) {
        return FrameVerdict::WrongLength;
    }
    const ReceivedFrame frame(transfer);
    // A wrong report id gets the same BadChecksum verdict as a failed sum.
    if (frame.reportId() != kReportCommand || !frame.ChecksumHolds()) {
        return FrameVerdict::BadChecksum;
    }
    const CommandRule* rule = RuleOf(frame.command());
    if (rule == nullptr) {
        return FrameVerdict::UnknownCommand;
    }
    const bool lighting = rule->command == Command::WriteLighting;
    // The lighting frame's extra byte lies outside the checksum and must be 0.
    if ((transfer.size() == kLightingTransfer) != lighting ||
        (lighting && transfer[kFrameLength] != 0)) {
        return FrameVerdict::WrongLength;
    }
    if (!PacketFieldFits(rule->packets, frame.packetField())) {
        return FrameVerdict::BadPacketField;
    }
    switch (rule->command) {
        case Command::FactoryReset:
        case Command::ClearMacros:
            // Factory reset and clear-macros are accepted only when payload byte 0 is 0xFF.
            if (frame.payload(0) != kResetMarker) {
                return FrameVerdict::BadPayload;
            }
            break;
        case Command::WriteMacroChunk:
            return CheckMacroChunk(frame, uploads);
        default:
            break;
    }
    return FrameVerdict::Accepted;
}

// The frame must have been accepted by CheckFrame against these same uploads; the macro branch
// indexes uploads by the slot byte without checking it again.
void ApplyFrame(const ReceivedFrame& frame, MouseSettings& settings, MacroUploads& uploads) {
    const auto p = frame.payloadBytes();
    switch (static_cast<Command>(frame.command())) {
        case Command::WriteButtons:
            // The second of two packets carries device position 9 alone.
            if (frame.packetField() == kSecondOfTwo) {
                // Payload bytes 0 to 2 land at buttons[27..29], the code of device position 9; a
                // single or first packet fills positions 0 to 8.
                std::copy_n(p.begin(), 3, settings.buttons.begin() + kPayloadLength);
            } else {
                std::copy_n(p.begin(), kPayloadLength, settings.buttons.begin());
            }
            break;
        case Command::WriteDpiLevels: {
            // Both packets carry the level and the mask, then the X or the Y codes.
            settings.dpiLevels[0] = p[0];
            settings.dpiLevels[1] = p[1];
            // X codes go to dpiLevels[2..17] from the first packet and Y codes to
            // dpiLevels[18..33] from the second.
            const size_t codes = frame.packetField() == kSecondOfTwo ? 18 : 2;
            std::copy_n(p.begin() + 2, 16, settings.dpiLevels.begin() + codes);
            break;
        }
        case Command::WriteDpiColours:
            CopyPayload(frame, settings.dpiColours);
            break;
        case Command::WritePollingRate:
            settings.pollingRate = p[0];
            break;
        case Command::WriteLiftHeight:
            settings.liftHeight = p[0];
            break;
        case Command::WriteLighting:
            CopyPayload(frame, settings.lighting);
            break;
        case Command::WritePowerOptions:
            CopyPayload(frame, settings.powerOptions);
            break;
        case Command::WriteSensorOptions:
            CopyPayload(frame, settings.sensorOptions);
            break;
        case Command::WriteDebounce:
            settings.debounce = p[0];
            break;
        case Command::FactoryReset:
            // A reset also drops any half-sent macro upload, so its next chunk must start at index
            // 0.
            settings = FactorySettings();
            uploads = MacroUploads{};
            break;
        case Command::WriteMacroChunk:
            ApplyMacroChunk(frame, settings, uploads);
            break;
        case Command::ClearMacros:
            for (auto& stream : settings.macros) {
                stream.clear();
            }
            uploads = MacroUploads{};
            break;
    }
}

}  // namespace tarvex::sim
