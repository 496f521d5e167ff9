#pragma once

#include <array>
#include <cstdint>

#include "model/ProfileImage.h"

namespace tarvex {

struct SensorDpiTable;

// What each command carries, built from the current profile image.
using ButtonsPayload = std::array<std::uint8_t, 30>;     // ten codes in device order
using DpiLevelsPayload = std::array<std::uint8_t, 34>;   // level, mask, 8 X codes, 8 Y codes
using DpiColoursPayload = std::array<std::uint8_t, 24>;  // eight colours, red green blue
using LightingPayload = std::array<std::uint8_t, 4>;
using PowerPayload = std::array<std::uint8_t, 2>;          // sleep time, movement lighting
using SensorOptionsPayload = std::array<std::uint8_t, 3>;  // angle snap, motion sync, ripple

// Buttons in the order the mouse numbers them: keys 0, 1, 2, 4, 3, 5 to 9 (3 and 4 swap).
constexpr std::array<int, ProfileImage::kKeyCount> kDeviceButtonOrder = {0, 1, 2, 4, 3,
                                                                         5, 6, 7, 8, 9};

// Every builder holds its values to their fields' ranges (a pair's number to its choices, a
// level or an effect slot the profile lacks to the one a read would make of it), so that the
// mouse is never sent a value outside its range, whatever the image holds.

ButtonsPayload BuildButtonsPayload(const ProfileImage& profile);
// Levels 1 to 7 of X then Y as sensor codes, low byte first; level 8 always goes as 0. An
// index the sensor table does not hold goes as code 0.
DpiLevelsPayload BuildDpiLevelsPayload(const ProfileImage& profile, const SensorDpiTable& table);
DpiColoursPayload BuildDpiColoursPayload(const ProfileImage& profile);
std::uint8_t BuildPollingRatePayload(const ProfileImage& profile);
std::uint8_t BuildLiftHeightPayload(const ProfileImage& profile);
std::uint8_t BuildDebouncePayload(const ProfileImage& profile);
// 0, effect slot e, (brightness[e] + 1) << 4 | (speed[e] + 1), direction of effect slot 1.
LightingPayload BuildLightingPayload(const ProfileImage& profile);
PowerPayload BuildPowerPayload(const ProfileImage& profile);
SensorOptionsPayload BuildSensorOptionsPayload(const ProfileImage& profile);

}  // namespace tarvex
