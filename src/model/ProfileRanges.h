#pragma once

#include <cstdint>
#include <optional>

#include "model/ProfileImage.h"

// The range of every profile field that has one. Values come into a profile from files the
// user can edit and from the mouse's own reports; whatever enters is checked against these,
// and what goes to the mouse is held to them again, so that a stray byte is never stored or
// sent.
namespace tarvex {

constexpr std::uint8_t kMaxDpiLevel = 7;            // CurrentDPILevelValue: levels 0 to 7
constexpr std::uint8_t kShownDpiLevels = 7;         // levels 0 to 6; the eighth is held, not shown
constexpr std::uint8_t kDefaultDpiLevel = 2;        // what a reset makes current
constexpr std::uint8_t kMaxPollingRateIndex = 6;    // 0 = 125 Hz ... 6 = 8000 Hz
constexpr std::uint8_t kMaxEffectSlot = 9;          // lighting effect slots 0 to 9
constexpr std::uint8_t kDefaultEffectSlot = 1;      // what a reset chooses
constexpr std::uint8_t kMaxLightingSpeed = 2;       // speed slider positions 0 to 2
constexpr std::uint8_t kMaxLightingBrightness = 3;  // brightness positions 0 to 3 (25 to 100 %)
constexpr std::uint8_t kMaxSwitch = 1;  // on/off bytes: direction, colour taking part, lighting
constexpr std::uint8_t kMaxBatteryLevel = 100;  // percent

// A closed range of a number.
struct ValueRange {
    std::int64_t min = 0;
    std::int64_t max = 0;

    constexpr bool Holds(std::int64_t value) const { return value >= min && value <= max; }
    constexpr std::int64_t Clamp(std::int64_t value) const {
        return value < min ? min : value > max ? max : value;
    }
};

// The range of a setting pair's number, for the pairs that are a choice of the pages (a check
// mark, the sleep-time selector, the lift-off radios, the debounce slider) and mostly go to
// the mouse. Free texts and the values that are only carried have none.
std::optional<ValueRange> PairRange(int pair);

// A pair's number as it should be used: its value as a decimal number, brought into its range.
// A lift-off height other than 1 is 2, as the page and the mouse read it; other values are
// clamped. Pairs without a range give the number as it is.
std::int64_t PairNumberInRange(const ProfileImage& profile, int pair);
// The same repair for a number read from a pair's text.
std::int64_t RepairPairNumber(int pair, std::int64_t value);

// The level to make current in place of one outside 0 to 7: the reset's level 2 when the
// profile enables it, else the lowest enabled level the DPI page shows, else level 2.
std::uint8_t FallbackDpiLevel(std::uint8_t enabledMask);
// CurrentDPILevelValue, or FallbackDpiLevel when it is out of range.
std::uint8_t CurrentDpiLevelInRange(const ProfileImage& profile);
// Byte 0 of Lighting1ModeValue, or the default effect when it names a slot the profile lacks.
std::uint8_t EffectSlotInRange(const ProfileImage& profile);

}  // namespace tarvex
