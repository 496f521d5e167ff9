#pragma once

#include <array>
#include <functional>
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

// The part an interface of the mouse plays by the discovery rules: its 32-byte input report
// makes it the input interface, otherwise usage page 0x000A the feature interface.
enum class InterfaceRole { Input, Feature };
struct MouseRole {
    ConnectionMode mode;
    InterfaceRole role;
};
// Nothing for another device's interface or one of the mouse's that matches neither role.
std::optional<MouseRole> MouseRoleOf(const HidInterfaceInfo& info);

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
    std::vector<HidInterfaceInfo> interfaces;  // every interface the backend listed, in order
    // Found among the interfaces this user may open (the others keep their place in the
    // count of examined interfaces).
    std::array<ModeInterfaces, kConnectionModes> modes;

    bool AnyConnected() const;
    // The first connected mode in the order commands take (wired, Bluetooth LE, 2.4 GHz).
    std::optional<ConnectionMode> CommandMode() const;
    // The mouse's interfaces this user may not open, each node once, in order.
    std::vector<std::string> InaccessibleMouseNodes() const;
    // Why no mouse was found, in one line: no HID device at all, no access to the mouse's
    // nodes (with the fix), or no mouse among the devices. Empty when a mode is connected.
    std::string NoMouseReason() const;
    // With a mouse found: nodes of it that this user may not open, and the fix; else empty.
    std::string AccessWarning() const;
};

// Opens the backend the global options ask for, lists its interfaces and finds the mouse's
// among them. Only a missing backend is an error (said on stderr, nothing given back); the
// rig may hold no mouse.
std::optional<DeviceRig> OpenHidRig(const GlobalOptions& global, Streams& streams);

// OpenHidRig for commands that need the mouse: when there is none, says why on stderr and
// gives nothing back. Nodes of the mouse that cannot be opened are warned about.
std::optional<DeviceRig> OpenDeviceRig(const GlobalOptions& global, Streams& streams);

// Where real devices come from: the platform's backend, or in tests one of their own (they
// must never reach the machine's devices). Returns the factory it replaces; an empty one
// restores the platform's.
using HidBackendFactory = std::function<std::unique_ptr<HidBackend>()>;
HidBackendFactory SetPlatformHidBackendFactory(HidBackendFactory factory);

// Checks a --simulate value: a comma list of wired, receiver and ble.
std::string CheckSimulatedModes(const std::string& text);

}  // namespace tarvex::cli
