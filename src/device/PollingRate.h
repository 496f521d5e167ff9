#pragma once

#include <cstdint>
#include <string>

namespace tarvex {

// Polling-rate index of a profile: 0 = 125 Hz, 1 = 250, 2 = 500, 3 = 1000, 4 = 2000,
// 5 = 4000, 6 = 8000 Hz. The mouse speaks in rate codes.
constexpr int kPollingRates = 7;

// The code the mouse takes for an index: 08 04 02 01 11 12, any other index 14.
std::uint8_t PollingRateCode(std::uint8_t index);

// The index of a code the mouse reports. The receiver's rate class (8, 4, 2 or 1) caps what
// it can carry: a class-4 receiver tops out at 4000 Hz, so any code above reads as that.
int PollingRateIndex(std::uint8_t code, int rateClass);

// "125Hz" ... "8000Hz", the names the mouse's reports store in the profile.
std::u16string PollingRateName(int index);
int PollingRateHz(int index);

}  // namespace tarvex
