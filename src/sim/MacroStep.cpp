/*
 * Unpacks a stored macro stream into MacroStep values, three bytes per step, and refuses the whole
 * stream when its length is not a multiple of three or any step carries kind 0 or 7. Example:
 * bytes 0x93 0x20 0x04 give a release of MouseButton with value 4 and a delay of (3 << 8) | 0x20 =
 * 800 ms.
 */
#include "sim/MacroStep.h"

namespace tarvex::sim {

namespace {

constexpr std::size_t kStepBytes = 3;
constexpr std::uint8_t kReleaseBit = 0x80;
constexpr int kFirstKind = static_cast<int>(MacroStepKind::MouseButton);
constexpr int kLastKind = static_cast<int>(MacroStepKind::Wheel);

}  // namespace

std::optional<std::vector<MacroStep>> DecodeMacroStream(std::span<const std::uint8_t> stream) {
    if (stream.size() % kStepBytes != 0) {
        return std::nullopt;
    }
    std::vector<MacroStep> steps;
    steps.reserve(stream.size() / kStepBytes);
    for (std::size_t at = 0; at < stream.size(); at += kStepBytes) {
        const std::uint8_t a = stream[at];
        const std::uint8_t b = stream[at + 1];
        const std::uint8_t c = stream[at + 2];
        // The mask drops the release bit.
        const int kind = (a >> 4) & 0x07;
        if (kind < kFirstKind || kind > kLastKind) {
            return std::nullopt;
        }
        MacroStep step;
        step.kind = static_cast<MacroStepKind>(kind);
        step.release = (a & kReleaseBit) != 0;
        step.value = c;
        step.delayMs = static_cast<std::uint16_t>(((a & 0x0F) << 8) | b);
        steps.push_back(step);
    }
    return steps;
}

}  // namespace tarvex::sim
