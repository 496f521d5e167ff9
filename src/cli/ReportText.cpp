/*
 * Turns one raw HID input report into a single readable line. DescribeInputReport copies the bytes
 * into an InputReport and reads its fields. It uses the device layer's polling-rate and sensor
 * tables to turn codes into hertz and a sensor id. Anything it cannot read as an input report is
 * shown as hexadecimal bytes.
 */
#include "cli/ReportText.h"

#include <algorithm>
#include <cstdio>

#include "device/InputReport.h"
#include "device/PollingRate.h"
#include "device/SensorDpiTable.h"

namespace tarvex::cli {
namespace {

// Uppercase pairs separated by single spaces: {0x04, 0xA1} gives "04 A1", and an empty span gives
// "".
std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string out;
    char buffer[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%.2X", b);
        out += out.empty() ? "" : " ";
        out += buffer;
    }
    return out;
}

std::string Hex2(unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%.2X", value);
    return buffer;
}

}  // namespace

std::string DescribeInputReport(ConnectionMode mode, std::span<const std::uint8_t> bytes) {
    std::string line = std::string(ModeName(mode)) + ": ";
    // A report shorter than 11 bytes, or one with a different id, has none of its fields read.
    if (bytes.size() < 11 || bytes[0] != kReportInput) {
        return line + "other report (" + std::to_string(bytes.size()) + " bytes): " + Hex(bytes);
    }
    InputReport r;
    // At most sizeof r bytes are copied, so a longer report cannot overrun the structure.
    std::copy_n(bytes.begin(), std::min(bytes.size(), sizeof r),
                reinterpret_cast<std::uint8_t*>(&r));
    // Only 1 and 2 are named; every other value reads as not charging.
    const char* charging = r.charging == 1 ? "charging" : r.charging == 2 ? "full" : "not charging";
    // The rate as the listener of this mode reads it: through the receiver's class only on
    // the cable; the reports carry the class themselves.
    const int rateClass = mode == ConnectionMode::Wired ? r.rateClass : 8;
    line += mode == ConnectionMode::Receiver ? (r.online != 0 ? "online" : "offline") : "attached";
    // An offline receiver stops here with just "offline", since the remaining bytes describe no
    // mouse.
    if (mode == ConnectionMode::Receiver && r.online == 0) {
        return line;
    }
    line += ", DPI level " + std::to_string(r.dpiLevel);
    line += ", polling " + Hex2(r.rateCode) + " (" +
            std::to_string(PollingRateHz(PollingRateIndex(r.rateCode, rateClass))) + " Hz)";
    line += ", battery " + std::to_string(r.battery) + "% " + charging;
    line += ", lighting effect " + std::to_string(r.lightingSlot);
    if (r.launch != 0) {
        line += ", launch key " + std::to_string(r.launch);
    }
    line += ", receiver class " + std::to_string(r.rateClass);
    // A code the sensor table knows prints as a four-digit id; an unknown one prints as its raw
    // code.
    if (const auto sensor = SensorIdOfCode(r.sensorCode)) {
        char id[8];
        std::snprintf(id, sizeof id, "0x%.4X", *sensor);
        line += ", sensor " + std::string(id);
    } else {
        line += ", sensor code " + Hex2(r.sensorCode);
    }
    line += r.tenthButton != 0 ? ", tenth button" : ", no tenth button";
    return line;
}

}  // namespace tarvex::cli
