#pragma once

#include <array>
#include <compare>
#include <cstdint>

namespace tarvex {

// The function classes of a button, by byte 0 of its code.
enum class FunctionClass : std::uint8_t {
    Disabled = 0x00,
    MouseButton = 0x10,      // byte 1: one of the MouseButtonMask bits
    FireKey = 0x30,          // bytes 1 and 2: the two fire values
    DpiFunction = 0x40,      // byte 1: DPI function 0x01, 0x02 or 0x03
    DpiLock = 0x50,          // byte 1: lock level 1 to 11 (DPI (level + 1) x 100)
    SpecialFunction = 0x60,  // byte 1: 0x01, 0x04, 0x05 (program launch), 0x06 or 0x07
    KeyboardKey = 0x70,      // byte 1: modifier mask; byte 2: HID keyboard usage or 0
    ConsumerKey = 0x80,      // bytes 1 and 2: 16-bit consumer-page usage, low byte first
    MacroFunction = 0x90,    // byte 1: loop type << 4 | macro slot; byte 2: loop count or 0
};

enum MouseButtonMask : std::uint8_t {
    kButtonLeft = 0x01,
    kButtonRight = 0x02,
    kButtonMiddle = 0x04,
    kButtonFourth = 0x08,
    kButtonFifth = 0x10,
};

constexpr std::uint8_t kSpecialProgramLaunch = 0x05;

// The three-byte function of a mouse button: byte 0 selects the class, bytes 1 and 2 are its
// parameters. Always handled in the order byte 0, 1, 2, in files and on the wire alike. The
// mouse carries the function out; the program only stores, shows and sends the bytes.
struct FunctionCode {
    std::array<std::uint8_t, 3> bytes{};

    constexpr std::uint8_t& operator[](size_t i) { return bytes[i]; }
    constexpr std::uint8_t operator[](size_t i) const { return bytes[i]; }
    friend constexpr bool operator==(const FunctionCode&, const FunctionCode&) = default;

    constexpr bool Is(FunctionClass c) const { return bytes[0] == static_cast<std::uint8_t>(c); }
    constexpr bool IsLeftClick() const {
        return Is(FunctionClass::MouseButton) && bytes[1] == kButtonLeft;
    }
    constexpr bool IsProgramLaunch() const {
        return Is(FunctionClass::SpecialFunction) && bytes[1] == kSpecialProgramLaunch;
    }
};

constexpr FunctionCode MakeCode(FunctionClass c, std::uint8_t b1 = 0, std::uint8_t b2 = 0) {
    return FunctionCode{{static_cast<std::uint8_t>(c), b1, b2}};
}

constexpr FunctionCode kLeftClickCode = MakeCode(FunctionClass::MouseButton, kButtonLeft);
constexpr FunctionCode kDisabledCode = MakeCode(FunctionClass::Disabled);

}  // namespace tarvex
