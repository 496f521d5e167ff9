#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvex {

// The DPI steps of one optical sensor. A DPI level of a profile is an index into this table:
// the level's DPI is values[index] * 50 and the mouse is sent codes[index].
struct SensorDpiTable {
    static constexpr std::uint32_t kMaxEntries = 600;

    std::uint32_t count = 0;
    std::array<std::uint32_t, kMaxEntries> values{};  // units of 50 DPI
    std::array<std::uint16_t, kMaxEntries> codes{};
    bool extraPanel = false;     // the lift-off distance panel is offered
    bool syncDpiDialog = false;  // levels are edited with the synchronised X/Y dialog

    std::uint32_t DpiAt(std::uint32_t index) const { return values[index] * 50; }
};

// Fills `table` for `sensorId`. Returns false and leaves the table as it was when the sensor
// has no table.
bool BuildSensorDpiTable(std::uint16_t sensorId, SensorDpiTable& table);

// The sensor id a code in the mouse's input report stands for; nothing for code 0 (no sensor
// reported) and for unknown codes.
std::optional<std::uint16_t> SensorIdOfCode(std::uint8_t code);
// The code the mouse reports for a sensor id; 0 for an id without one.
std::uint8_t SensorCodeOfId(std::uint16_t sensorId);

// Every sensor id that has a table, in ascending order.
std::span<const std::uint16_t> KnownSensorIds();

}  // namespace tarvex
