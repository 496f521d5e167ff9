#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "device/DevicePayloads.h"

namespace tarvex {

// What the program believes the mouse holds: for every command the payload last recorded or
// sent. A record that holds nothing differs from every payload, so its command goes out on
// the next write of its group.
struct DeviceBaseline {
    static constexpr int kMacroSlots = 11;  // slots 0 to 10

    struct MacroImage {
        std::uint8_t slot = 0;
        std::uint8_t commandActionCount = 0;
        std::vector<std::uint8_t> stream;

        friend bool operator==(const MacroImage&, const MacroImage&) = default;
    };

    std::optional<ButtonsPayload> buttons;
    std::optional<DpiLevelsPayload> dpiLevels;
    std::optional<DpiColoursPayload> dpiColours;
    std::optional<std::uint8_t> pollingRate;
    std::optional<std::uint8_t> liftHeight;
    std::optional<std::uint8_t> debounce;
    std::optional<LightingPayload> lighting;
    std::optional<PowerPayload> power;
    std::optional<SensorOptionsPayload> sensorOptions;
    std::array<std::optional<MacroImage>, kMacroSlots> macros;
};

// Groups of commands a change may affect; the write sends only the groups marked pending.
enum class WriteGroup {
    Buttons = 0,        // WriteButtons
    Performance = 1,    // DPI levels and colours, polling rate, lift height, debounce, lighting
    Power = 2,          // WritePowerOptions
    MotionWakeup = 3,   // nothing: the setting lives in the profile only
    SensorOptions = 4,  // WriteSensorOptions
    StoredOnly = 5,     // nothing: performance-page values kept in the profile only
};
constexpr int kWriteGroups = 6;

}  // namespace tarvex
