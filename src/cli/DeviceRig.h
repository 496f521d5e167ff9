#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Tarvexctl.h"
#include "device/Clock.h"
#include "device/ModeDiscovery.h"
#include "device/hid/HidBackend.h"

namespace tarvex::sim {
class VirtualMouse;
}

namespace tarvex::cli {

// What the device commands talk to: the virtual mouse (--simulate) or the platform's HID
// devices, with the clock their waits go through.
struct DeviceRig {
    DeviceRig();
    ~DeviceRig();
    DeviceRig(DeviceRig&&) noexcept;

    std::unique_ptr<Clock> clock;              // outlives the backend that uses it
    std::unique_ptr<sim::VirtualMouse> mouse;  // when simulating
    std::unique_ptr<HidBackend> platform;      // otherwise
    HidBackend* backend = nullptr;
    std::array<ModeInterfaces, kConnectionModes> modes;

    bool AnyConnected() const;
    // The first connected mode in the order commands take (wired, Bluetooth LE, 2.4 GHz).
    std::optional<ConnectionMode> CommandMode() const;
};

// Opens the backend the global options ask for and finds the mouse's interfaces. When there
// is no backend or no mouse, says so on stderr and gives nothing back.
std::optional<DeviceRig> OpenDeviceRig(const GlobalOptions& global, Streams& streams);

// Checks a --simulate value: a comma list of wired, receiver and ble.
std::string CheckSimulatedModes(const std::string& text);

}  // namespace tarvex::cli
