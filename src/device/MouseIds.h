#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvex {

// The three ways the mouse can be attached; each shows up as its own HID device.
enum class ConnectionMode { Wired = 0, Receiver = 1, Ble = 2 };
constexpr int kConnectionModes = 3;

constexpr std::uint16_t kMouseVendorId = 0x04F3;
constexpr std::uint16_t kWiredProductId = 0x026E;
constexpr std::uint16_t kReceiverProductId = 0x026F;
constexpr std::uint16_t kBleProductId = 0x026D;

// Roles of a mouse device's collections: the one whose input report is 32 bytes carries
// report 4; otherwise the one on usage page 0x000A takes the feature reports.
constexpr std::uint16_t kInputReportLength = 32;
constexpr std::uint16_t kFeatureUsagePage = 0x000A;

constexpr std::uint16_t ProductIdOf(ConnectionMode mode) {
    switch (mode) {
        case ConnectionMode::Wired:
            return kWiredProductId;
        case ConnectionMode::Receiver:
            return kReceiverProductId;
        case ConnectionMode::Ble:
            return kBleProductId;
    }
    return 0;
}

constexpr std::optional<ConnectionMode> ModeOfProduct(std::uint16_t productId) {
    switch (productId) {
        case kWiredProductId:
            return ConnectionMode::Wired;
        case kReceiverProductId:
            return ConnectionMode::Receiver;
        case kBleProductId:
            return ConnectionMode::Ble;
        default:
            return std::nullopt;
    }
}

// "wired", "receiver", "ble": the names the trace and the command line use.
constexpr std::string_view ModeName(ConnectionMode mode) {
    switch (mode) {
        case ConnectionMode::Wired:
            return "wired";
        case ConnectionMode::Receiver:
            return "receiver";
        case ConnectionMode::Ble:
            return "ble";
    }
    return "";
}

constexpr std::array<ConnectionMode, kConnectionModes> kAllModes = {
    ConnectionMode::Wired, ConnectionMode::Receiver, ConnectionMode::Ble};

}  // namespace tarvex
