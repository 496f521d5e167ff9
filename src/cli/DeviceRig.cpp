#include "cli/DeviceRig.h"

#include <sstream>

#include "device/hid/PlatformHidBackend.h"
#include "sim/VirtualMouse.h"

namespace tarvex::cli {
namespace {

std::optional<std::vector<ConnectionMode>> ParseModes(const std::string& text) {
    std::vector<ConnectionMode> modes;
    std::istringstream in(text.empty() ? std::string(ModeName(ConnectionMode::Wired)) : text);
    for (std::string word; std::getline(in, word, ',');) {
        bool known = false;
        for (const ConnectionMode mode : kAllModes) {
            if (word == ModeName(mode)) {
                modes.push_back(mode);
                known = true;
            }
        }
        if (!known) {
            return std::nullopt;
        }
    }
    return modes;
}

}  // namespace

DeviceRig::DeviceRig() = default;
DeviceRig::~DeviceRig() {
    // The virtual mouse uses the clock to its end.
    mouse.reset();
    platform.reset();
}
DeviceRig::DeviceRig(DeviceRig&&) noexcept = default;

bool DeviceRig::AnyConnected() const {
    return std::any_of(modes.begin(), modes.end(),
                       [](const ModeInterfaces& m) { return m.connected; });
}

std::optional<ConnectionMode> DeviceRig::CommandMode() const {
    for (const ConnectionMode mode :
         {ConnectionMode::Wired, ConnectionMode::Ble, ConnectionMode::Receiver}) {
        if (modes[static_cast<size_t>(mode)].connected) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string CheckSimulatedModes(const std::string& text) {
    return ParseModes(text)
               ? std::string()
               : "expected a comma list of wired, receiver and ble, got \"" + text + "\"";
}

std::optional<DeviceRig> OpenDeviceRig(const GlobalOptions& global, Streams& streams) {
    DeviceRig rig;
    if (global.simulate) {
        if (global.virtualClock) {
            rig.clock = std::make_unique<VirtualClock>();
        } else {
            rig.clock = std::make_unique<RealClock>();
        }
        sim::Options options;
        options.plugged = *ParseModes(global.simulatedModes);
        // Like a mouse that reports its state when it is listened to, so that "status" has
        // something to show at once.
        options.announceOnOpen = true;
        // A mouse that takes firmware updates (version high byte 2).
        options.wiredVersion = 0x0210;
        rig.mouse = std::make_unique<sim::VirtualMouse>(*rig.clock, options);
        rig.backend = rig.mouse.get();
    } else {
        rig.clock = std::make_unique<RealClock>();
        rig.platform = CreatePlatformHidBackend();
        rig.backend = rig.platform.get();
        if (rig.backend == nullptr) {
            Fail(streams,
                 "no mouse found: this build cannot reach real devices yet (try --simulate)");
            return std::nullopt;
        }
    }
    rig.modes = DiscoverModes(rig.backend->Enumerate());
    if (!rig.AnyConnected()) {
        Fail(streams, "no mouse found");
        return std::nullopt;
    }
    return rig;
}

}  // namespace tarvex::cli
