#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

// One recorded event of a macro, four bytes. As a 32-bit number byte 0 is the least significant.
//  - delay: 03, then the milliseconds as 24 bits, high byte first;
//  - key press or release: VK code, 00 press or 80 release, 0, 0;
//  - mouse button: E0 left ... E4 fifth, 00 press or 80 release, 0, 0;
//  - movement E5 (x, positive right), E6 (y, positive down), wheel E7 (positive down):
//    0, 0, then a signed 8-bit amount.
struct MacroAction {
    std::array<std::uint8_t, 4> bytes{};

    friend constexpr bool operator==(const MacroAction&, const MacroAction&) = default;

    static constexpr std::uint8_t kDelay = 0x03;
    static constexpr std::uint8_t kRelease = 0x80;

    static constexpr MacroAction Delay(std::uint32_t milliseconds) {
        return {{kDelay, static_cast<std::uint8_t>(milliseconds >> 16),
                 static_cast<std::uint8_t>(milliseconds >> 8),
                 static_cast<std::uint8_t>(milliseconds)}};
    }
    static constexpr MacroAction Key(std::uint8_t vk, bool release) {
        return {{vk, release ? kRelease : std::uint8_t{0}, 0, 0}};
    }
    static constexpr MacroAction Move(std::uint8_t kind, std::int8_t amount) {
        return {{kind, 0, 0, static_cast<std::uint8_t>(amount)}};
    }

    // What the action list and the editors treat as a delay: any byte 0 below 0x08. The mouse
    // only knows 0x03, the one value the program itself writes.
    constexpr bool IsDelay() const { return bytes[0] < 0x08; }
    constexpr bool IsCommand() const { return !IsDelay(); }
    constexpr bool IsRelease() const { return (bytes[1] & kRelease) != 0; }
    // The 24-bit value of bytes 1 to 3.
    constexpr std::uint32_t DelayValue() const {
        return (static_cast<std::uint32_t>(bytes[1]) << 16) |
               (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
    }
};

// How the macro manager's list shows an action.
enum class MacroActionIcon { Delay, Press, Release };

// The list text of an action: "%ums" for a delay, "Move Right %d" / "Move Left %d",
// "Move Down %d" / "Move Up %d", "Wheel Down %d" / "Wheel Up %d" for movements, else the key's
// name.
std::u16string MacroActionText(const MacroAction& action);
MacroActionIcon MacroActionIconOf(const MacroAction& action);

}  // namespace tarvex
