#include "sim/MouseSettings.h"

#include <algorithm>
#include <cstddef>

namespace tarvex::sim {

namespace {

// The default profile's keys 0, 1, 2, 4, 3, 5 to 9: device order swaps keys 3 and 4.
constexpr std::array<std::uint8_t, 30> kFactoryButtons = {
    0x10, 0x01, 0x00, 0x10, 0x02, 0x00, 0x10, 0x04, 0x00, 0x10, 0x08, 0x00, 0x10, 0x10, 0x00,
    0x40, 0x02, 0x00, 0x40, 0x03, 0x00, 0x60, 0x06, 0x00, 0x60, 0x07, 0x00, 0x60, 0x01, 0x00,
};

// Sensor codes of the default DPI levels 1 to 7; level 8 is never sent and stays 0.
constexpr std::array<std::uint16_t, 8> kFactoryDpiCodes = {3, 7, 15, 23, 31, 63, 79, 0};

constexpr std::array<std::uint8_t, 24> kFactoryColours = {
    0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00,
    0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

constexpr int kDpiLevels = 8;

// Device position of each button: the fourth and the fifth button are wired the other way round.
constexpr std::array<int, kButtons> kDevicePosition = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9};
constexpr int kCodeBytes = 3;

}  // namespace

MouseSettings FactorySettings() {
    MouseSettings settings;
    settings.buttons = kFactoryButtons;
    settings.dpiLevels[0] = 2;     // current level
    settings.dpiLevels[1] = 0x7F;  // levels 1 to 7 enabled
    for (std::size_t i = 0; i < kFactoryDpiCodes.size(); ++i) {
        const auto low = static_cast<std::uint8_t>(kFactoryDpiCodes[i] & 0xFF);
        const auto high = static_cast<std::uint8_t>(kFactoryDpiCodes[i] >> 8);
        settings.dpiLevels[2 + 2 * i] = low;
        settings.dpiLevels[3 + 2 * i] = high;
        settings.dpiLevels[18 + 2 * i] = low;
        settings.dpiLevels[19 + 2 * i] = high;
    }
    settings.dpiColours = kFactoryColours;
    settings.pollingRate = 0x01;  // 1000 Hz
    settings.liftHeight = 2;
    settings.debounce = 2;
    settings.lighting = {0x00, 0x01, 0x42, 0x01};
    settings.powerOptions = {0x01, 0x00};
    settings.sensorOptions = {0x00, 0x01, 0x00};
    return settings;
}

std::array<std::uint8_t, 3> KeyCode(const MouseSettings& settings, int key) {
    std::array<std::uint8_t, 3> code{};
    if (key < 0 || key >= kButtons) {
        return code;
    }
    const auto at = settings.buttons.begin() + kCodeBytes * kDevicePosition[key];
    std::copy_n(at, kCodeBytes, code.begin());
    return code;
}

std::uint8_t NextDpiLevel(const MouseSettings& settings) {
    const int current = settings.dpiLevels[0] % kDpiLevels;
    const int mask = settings.dpiLevels[1];
    for (int step = 1; step <= kDpiLevels; ++step) {
        const int level = (current + step) % kDpiLevels;
        if (mask & (1 << level)) {
            return static_cast<std::uint8_t>(level);
        }
    }
    return settings.dpiLevels[0];
}

}  // namespace tarvex::sim
