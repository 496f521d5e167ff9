#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "input/FunctionCode.h"
#include "input/Macro.h"

namespace tarvex {

// A colour as the mouse and the files know it: red in the lowest byte, then green, then blue,
// 0 in the top byte. Its text form writes the three low bytes lowest first (red FF0000).
using Colour = std::uint32_t;

constexpr Colour MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<Colour>(red) | (static_cast<Colour>(green) << 8) |
           (static_cast<Colour>(blue) << 16);
}
constexpr std::uint8_t Red(Colour c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t Green(Colour c) {
    return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t Blue(Colour c) {
    return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}

// A named text setting of a profile; the name is carried as read, never looked up.
struct SettingPair {
    std::u16string name;
    std::u16string value;

    friend bool operator==(const SettingPair&, const SettingPair&) = default;
};

// What one mouse button does.
struct KeyAssignment {
    std::u16string name;  // shown on the button's control
    std::u16string URL;   // opened when the button's program-launch function fires
    FunctionCode value;
    std::uint32_t MacroKeyIndex = 0;  // identity of the assigned macro in the library; 0 for none
    Macro macro;                      // the button's own copy of its macro

    friend bool operator==(const KeyAssignment&, const KeyAssignment&) = default;
};

// Every per-profile setting of the mouse with the texts that belong to it. Fields are named
// after the keys under which the profile files store them.
struct ProfileImage {
    static constexpr int kPairCount = 23;
    static constexpr int kKeyCount = 10;
    static constexpr int kDpiLevels = 8;
    static constexpr int kEffectSlots = 10;
    static constexpr int kColourSlots = 10;

    std::array<SettingPair, kPairCount> pairs;
    std::array<KeyAssignment, kKeyCount> keys;

    std::u16string PollingRateName;
    std::array<std::uint8_t, 3> PollingRateValue{};  // byte 0: 0 = 125 Hz ... 6 = 8000 Hz

    std::uint8_t Lighting1OffOn = 0;
    std::u16string Lighting1Name;
    std::array<std::uint8_t, 3> Lighting1ModeValue{};  // byte 0: current effect slot
    std::array<std::uint8_t, kEffectSlots> Lighting1Speed{};
    std::array<std::uint8_t, kEffectSlots> Lighting1Brightness{};
    std::array<std::array<std::uint8_t, kColourSlots>, kEffectSlots> Lighting1ColorSelected{};
    std::array<std::array<Colour, kColourSlots>, kEffectSlots> Lighting1FixedColor{};
    std::array<std::uint8_t, kEffectSlots> Lighting1Direction{};

    std::uint8_t Lighting2OffOn = 0;
    std::u16string Lighting2Name;
    std::array<std::uint8_t, 3> Lighting2ModeValue{};
    std::uint8_t Lighting2Speed = 0;
    std::uint8_t Lighting2Brightness = 0;
    Colour Lighting2FixedColor = 0;

    std::uint8_t DPIOffOnFlagValue = 0;                       // bit i set: DPI level i enabled
    std::array<std::uint16_t, kDpiLevels> XYSettingValueX{};  // levels 1 to 8, sensor table indexes
    std::array<std::uint16_t, kDpiLevels> XYSettingValueY{};
    std::uint8_t CurrentDPILevelValue = 0;
    std::array<Colour, kDpiLevels> DPILevelIndication{};  // levels 0 to 7
    std::uint8_t AngleSnapValue = 0;
    std::uint8_t LiftDetectionValue = 0;

    // Pair i's name or value; an index outside 0 to 22 reads as an empty text.
    const std::u16string& PairName(int index) const;
    const std::u16string& PairValue(int index) const;
    // Ignored outside 0 to 22.
    void SetPairValue(int index, std::u16string value);

    // Button k's assignment; nullptr outside 0 to 9.
    KeyAssignment* Key(int index);
    const KeyAssignment* Key(int index) const;

    friend bool operator==(const ProfileImage&, const ProfileImage&) = default;
};

// Positions of the setting pairs that other parts of the program use by number.
enum SettingPairIndex : int {
    kPairProfileName = 0,
    kPairDoubleClickSpeed = 4,
    kPairPointerSpeed = 5,
    kPairAccelerationEnable = 6,
    kPairScrollWheelSpeed = 7,
    kPairScrollWheelPageEnable = 8,
    kPairTiltSpeed = 9,
    kPairMoveLightingOnOffMode = 15,
    kPairPowerDownTime = 16,
    kPairLiftDetectionHeight = 17,
    kPairKeyDebounce = 18,
    kPairMotionWakeup = 19,
    kPairAngleSnap = 20,
    kPairMotionSync = 21,
    kPairRippleControl = 22,
};

constexpr int kProfileCount = 5;
using ProfileTable = std::array<ProfileImage, kProfileCount>;

}  // namespace tarvex
