#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex::sim {

constexpr int kMacroSlots = 16;  // slots a macro chunk can name (the low four bits of a code)

// Everything the virtual mouse keeps from the command frames it accepted, in the byte layout
// the frames carry it. The current DPI level (dpiLevels[0]), the rate code and the lighting slot
// (lighting[1]) are also the mouse's live values: a DPI button press changes the stored level,
// just as a frame does.
struct MouseSettings {
    std::array<std::uint8_t, 30> buttons{};  // ten codes of three bytes, device order
    // current level, level mask, eight X codes (16-bit, low byte first), eight Y codes
    std::array<std::uint8_t, 34> dpiLevels{};
    std::array<std::uint8_t, 24> dpiColours{};  // eight colours, red green blue
    std::uint8_t pollingRate = 0;               // rate code
    std::uint8_t liftHeight = 0;
    std::uint8_t debounce = 0;
    std::array<std::uint8_t, 4> lighting{};       // 0, effect slot, brightness|speed, direction
    std::array<std::uint8_t, 2> powerOptions{};   // sleep time, movement-lighting mode
    std::array<std::uint8_t, 3> sensorOptions{};  // angle snap, motion sync, ripple control
    std::array<std::vector<std::uint8_t>, kMacroSlots> macros;  // macro stream by slot

    bool operator==(const MouseSettings&) const = default;
};

constexpr int kButtons = 10;

// The function code the mouse holds for button `key` (0 to 9, numbered as the profile numbers
// them). The buttons record is in device order, in which buttons 3 and 4 trade places.
std::array<std::uint8_t, 3> KeyCode(const MouseSettings& settings, int key);

// What the mouse holds after a factory reset, and when it leaves the factory: the values a
// freshly reset default profile would send for sensor 0x3220.
MouseSettings FactorySettings();

// The level a press of the DPI button moves to: the next level enabled in the stored mask after
// the current one, wrapping from 7 to 0. The current level when no other level is enabled.
std::uint8_t NextDpiLevel(const MouseSettings& settings);

}  // namespace tarvex::sim
