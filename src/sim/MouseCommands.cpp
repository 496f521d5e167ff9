#include "sim/MouseCommands.h"

#include <algorithm>
#include <cstring>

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

template <size_t N>
void CopyPayload(const CommandFrame& frame, std::array<std::uint8_t, N>& target) {
    static_assert(N <= kPayloadLength);
    std::copy_n(frame.payload.begin(), N, target.begin());
}

void ApplyMacroChunk(const CommandFrame& frame, MouseSettings& settings) {
    const std::size_t count = frame.payload[0] - 1u;  // byte 0 is the chunk's length plus one
    auto& stream = settings.macros[frame.payload[1]];
    if ((frame.packetField >> 4) == 0) {
        stream.clear();  // the first chunk starts the slot's stream anew
    }
    const auto* data = frame.payload.data() + kMacroDataOffset;
    stream.insert(stream.end(), data, data + count);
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
    return "";
}

FrameVerdict CheckFrame(std::span<const std::uint8_t> transfer) {
    if (transfer.size() != kFrameLength && transfer.size() != kLightingTransfer) {
        return FrameVerdict::WrongLength;
    }
    CommandFrame frame;
    std::memcpy(&frame, transfer.data(), kFrameLength);
    if (frame.reportId != kReportCommand || !FrameChecksumIsValid(frame)) {
        return FrameVerdict::BadChecksum;
    }
    const CommandRule* rule = RuleOf(frame.command);
    if (rule == nullptr) {
        return FrameVerdict::UnknownCommand;
    }
    const bool lighting = rule->command == Command::WriteLighting;
    // The lighting frame's extra byte lies outside the checksum and must be 0.
    if ((transfer.size() == kLightingTransfer) != lighting ||
        (lighting && transfer[kFrameLength] != 0)) {
        return FrameVerdict::WrongLength;
    }
    if (!PacketFieldFits(rule->packets, frame.packetField)) {
        return FrameVerdict::BadPacketField;
    }
    switch (rule->command) {
        case Command::FactoryReset:
        case Command::ClearMacros:
            if (frame.payload[0] != kResetMarker) {
                return FrameVerdict::BadPayload;
            }
            break;
        case Command::WriteMacroChunk:
            if (frame.payload[0] < 1 || frame.payload[0] > kMacroChunkBytes + 1 ||
                frame.payload[1] >= kMacroSlots) {
                return FrameVerdict::BadPayload;
            }
            break;
        default:
            break;
    }
    return FrameVerdict::Accepted;
}

void ApplyFrame(const CommandFrame& frame, MouseSettings& settings) {
    const auto& p = frame.payload;
    switch (static_cast<Command>(frame.command)) {
        case Command::WriteButtons:
            if (frame.packetField == kSecondOfTwo) {
                std::copy_n(p.begin(), 3, settings.buttons.begin() + kPayloadLength);
            } else {
                std::copy_n(p.begin(), kPayloadLength, settings.buttons.begin());
            }
            break;
        case Command::WriteDpiLevels: {
            // Both packets carry the level and the mask, then the X or the Y codes.
            settings.dpiLevels[0] = p[0];
            settings.dpiLevels[1] = p[1];
            const size_t codes = frame.packetField == kSecondOfTwo ? 18 : 2;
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
            settings = FactorySettings();
            break;
        case Command::WriteMacroChunk:
            ApplyMacroChunk(frame, settings);
            break;
        case Command::ClearMacros:
            for (auto& stream : settings.macros) {
                stream.clear();
            }
            break;
    }
}

}  // namespace tarvex::sim
