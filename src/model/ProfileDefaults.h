#pragma once

#include <cstdint>

#include "model/ProfileImage.h"

namespace tarvex {

class LanguageTable;

// Overwrites every field of `image` with the defaults of profile slot `slot` (names from the
// language table), then applies the DPI defaults of `sensorId`.
void ResetProfileToDefaults(ProfileImage& image, int slot, const LanguageTable& language,
                            std::uint16_t sensorId);

// Sets the DPI block to the defaults of `sensorId`: levels 0 to 6 enabled, level 2 current,
// the eight indicator colours, and the X and Y table indexes when the sensor has default
// levels (for any other sensor the indexes stay as they are).
void ApplySensorDpiDefaults(ProfileImage& image, std::uint16_t sensorId);

}  // namespace tarvex
