#include "device/PollingRate.h"

#include <algorithm>
#include <array>

namespace tarvex {
namespace {
constexpr std::array<std::uint8_t, 6> kCodes = {0x08, 0x04, 0x02, 0x01, 0x11, 0x12};
constexpr std::array<int, kPollingRates> kHz = {125, 250, 500, 1000, 2000, 4000, 8000};
}  // namespace

std::uint8_t PollingRateCode(std::uint8_t index) {
    return index < kCodes.size() ? kCodes[index] : 0x14;
}

int PollingRateIndex(std::uint8_t code, int rateClass) {
    const auto found = std::find(kCodes.begin(), kCodes.end(), code);
    const int index = found == kCodes.end() ? 6 : static_cast<int>(found - kCodes.begin());
    // The highest index each class reaches: class 8 all, class 4 up to 4000 Hz, class 2 up to
    // 2000 Hz, class 1 up to 1000 Hz.
    const int highest = rateClass == 4 ? 5 : rateClass == 2 ? 4 : rateClass == 1 ? 3 : 6;
    return std::min(index, highest);
}

std::u16string PollingRateName(int index) {
    const int hz = PollingRateHz(index);
    const std::string text = std::to_string(hz) + "Hz";
    return std::u16string(text.begin(), text.end());
}

int PollingRateHz(int index) {
    return kHz[static_cast<size_t>(std::clamp(index, 0, kPollingRates - 1))];
}

}  // namespace tarvex
