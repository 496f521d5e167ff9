#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarvex::sim {

// What one three-byte step of a stored macro stream tells the mouse to play.
enum class MacroStepKind : std::uint8_t {
    MouseButton = 1,  // value: button bit, 0x01 left to 0x10 fifth
    Modifier = 2,     // value: modifier bit of a keyboard report, 0x01 left Ctrl to 0x80 right GUI
    Key = 3,          // value: keyboard usage
    MoveX = 4,        // value: signed amount, positive to the right
    MoveY = 5,        // value: signed amount, positive downwards
    Wheel = 6,        // value: signed amount, positive down
};

struct MacroStep {
    MacroStepKind kind = MacroStepKind::Key;
    bool release = false;
    std::uint8_t value = 0;
    std::uint16_t delayMs = 0;  // the pause after the step, 0 to 4095

    bool operator==(const MacroStep&) const = default;
};

// Reads a macro stream as the mouse plays it: per step, byte A holds the release bit (0x80),
// the kind (bits 4 to 6) and the top four bits of the delay, byte B the delay's low byte and
// byte C the value. Nothing when the stream is not whole steps or a step has no known kind.
std::optional<std::vector<MacroStep>> DecodeMacroStream(std::span<const std::uint8_t> stream);

}  // namespace tarvex::sim
