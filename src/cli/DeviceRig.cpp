/*
 * Builds what the device commands talk to: either a virtual mouse on a virtual or real clock, or
 * the platform's HID backend from a replaceable factory. Either way it lists the backend's
 * interfaces and finds the mouse's modes among those this user may open. The rig then explains
 * itself: why no mouse was found, or which of the mouse's nodes could not be opened. OpenDeviceRig
 * wraps OpenHidRig with those checks, failing or warning on stderr.
 */
#include "cli/DeviceRig.h"

#include <algorithm>
#include <sstream>

#include "device/hid/PlatformHidBackend.h"
#include "sim/FaultText.h"
#include "sim/VirtualMouse.h"

namespace tarvex::cli {
namespace {

// Empty text means wired alone, and each comma-separated word must equal a mode name exactly. For
// example "wired,ble" gives Wired then Ble, while ",wired" yields an empty first word and so
// nothing. Repeated words are kept as repeated entries.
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

// A function-local static, so it is set on first use and shared by SetPlatformHidBackendFactory
// and OpenHidRig.
HidBackendFactory& PlatformFactory() {
    static HidBackendFactory factory = CreatePlatformHidBackend;
    return factory;
}

// The interfaces discovery may take: one this user cannot open is skipped as a failed open
// would be, but keeps its place, since it still counts against the examined interfaces.
std::vector<HidInterfaceInfo> OpenableInterfaces(std::vector<HidInterfaceInfo> interfaces) {
    for (HidInterfaceInfo& info : interfaces) {
        if (!info.accessible) {
            // Replacing rather than erasing keeps every other interface at its original index.
            info = HidInterfaceInfo{};
        }
    }
    return interfaces;
}

// One line saying that the mouse's nodes cannot be opened, and how to let this user.
std::string AccessProblem(const std::vector<std::string>& nodes) {
    // Callers only pass a non-empty list, since front() needs one. With three nodes this reads "no
    // access to the mouse's A and 2 more of its nodes".
    std::string text = "no access to the mouse's " + nodes.front();
    if (nodes.size() > 1) {
        text += " and " + std::to_string(nodes.size() - 1) + " more of its nodes";
    }
    const std::string advice = PlatformAccessAdvice();
    return advice.empty() ? text : text + ": " + advice;
}

}  // namespace

// Vendor and product must both match. Report length is tested before usage page, so an interface
// matching both counts as the input interface.
std::optional<MouseRole> MouseRoleOf(const HidInterfaceInfo& info) {
    const std::optional<ConnectionMode> mode = ModeOfProduct(info.productId);
    if (info.vendorId != kMouseVendorId || !mode) {
        return std::nullopt;
    }
    if (info.inputReportLength == kInputReportLength) {
        return MouseRole{*mode, InterfaceRole::Input};
    }
    if (info.usagePage == kFeatureUsagePage) {
        return MouseRole{*mode, InterfaceRole::Feature};
    }
    return std::nullopt;
}

DeviceRig::DeviceRig() = default;
DeviceRig::~DeviceRig() {
    // The virtual mouse uses the clock to its end.
    mouse.reset();
    // Both backends go before the clock member, whatever the declaration order would do.
    platform.reset();
}
DeviceRig::DeviceRig(DeviceRig&&) noexcept = default;

bool DeviceRig::AnyConnected() const {
    return std::any_of(modes.begin(), modes.end(),
                       [](const ModeInterfaces& m) { return m.connected; });
}

std::optional<ConnectionMode> DeviceRig::CommandMode() const {
    // The order is spelled out rather than taken from the enum; modes is indexed by each mode's
    // enum value.
    for (const ConnectionMode mode :
         {ConnectionMode::Wired, ConnectionMode::Ble, ConnectionMode::Receiver}) {
        if (modes[static_cast<size_t>(mode)].connected) {
            return mode;
        }
    }
    return std::nullopt;
}

std::vector<std::string> DeviceRig::InaccessibleMouseNodes() const {
    std::vector<std::string> nodes;
    // Only the first kMaxExaminedInterfaces are considered, and a path listed by several
    // interfaces is reported once.
    const size_t examined = std::min(interfaces.size(), kMaxExaminedInterfaces);
    for (size_t i = 0; i < examined; ++i) {
        const HidInterfaceInfo& info = interfaces[i];
        if (!info.accessible && MouseRoleOf(info) &&
            std::find(nodes.begin(), nodes.end(), info.path) == nodes.end()) {
            nodes.push_back(info.path);
        }
    }
    return nodes;
}

// The checks run in order: a connected mode, an empty listing, inaccessible mouse nodes, then a
// count. One lone interface gives "no mouse found among 1 HID interface".
std::string DeviceRig::NoMouseReason() const {
    if (AnyConnected()) {
        return {};
    }
    if (interfaces.empty()) {
        return "no HID devices found";
    }
    if (const std::vector<std::string> nodes = InaccessibleMouseNodes(); !nodes.empty()) {
        return AccessProblem(nodes);
    }
    return "no mouse found among " + std::to_string(interfaces.size()) +
           (interfaces.size() == 1 ? " HID interface" : " HID interfaces");
}

std::string DeviceRig::AccessWarning() const {
    if (!AnyConnected()) {
        return {};
    }
    const std::vector<std::string> nodes = InaccessibleMouseNodes();
    return nodes.empty() ? std::string() : AccessProblem(nodes);
}

std::string CheckSimulatedModes(const std::string& text) {
    return ParseModes(text)
               ? std::string()
               : "expected a comma list of wired, receiver and ble, got \"" + text + "\"";
}

HidBackendFactory SetPlatformHidBackendFactory(HidBackendFactory factory) {
    // The old factory is moved out before the new one is stored. An empty argument reinstalls
    // CreatePlatformHidBackend.
    HidBackendFactory previous = std::move(PlatformFactory());
    PlatformFactory() = factory ? std::move(factory) : HidBackendFactory(CreatePlatformHidBackend);
    return previous;
}

std::optional<DeviceRig> OpenHidRig(const GlobalOptions& global, Streams& streams) {
    DeviceRig rig;
    if (global.simulate) {
        if (global.virtualClock) {
            rig.clock = std::make_unique<VirtualClock>();
        } else {
            rig.clock = std::make_unique<RealClock>();
        }
        sim::Options options;
        // Relies on the value having passed CheckSimulatedModes; an invalid one would make this
        // dereference an empty optional.
        options.plugged = *ParseModes(global.simulatedModes);
        // Like a mouse that reports its state when it is listened to, so that "status" has
        // something to show at once.
        options.announceOnOpen = true;
        // A mouse that takes firmware updates (version high byte 2).
        options.wiredVersion = 0x0210;
        // Checked when the command line was read, so it cannot fail here.
        sim::ParseFaultText(global.simFaults, options);
        rig.mouse = std::make_unique<sim::VirtualMouse>(*rig.clock, options);
        rig.backend = rig.mouse.get();
    } else {
        rig.clock = std::make_unique<RealClock>();
        // The factory may return null, which the check below turns into an error.
        rig.platform = PlatformFactory()();
        rig.backend = rig.platform.get();
        if (rig.backend == nullptr) {
            Fail(streams,
                 "no mouse found: this build cannot reach real devices yet (try --simulate)");
            return std::nullopt;
        }
    }
    // All interfaces are kept, including inaccessible ones, for the diagnostics, while discovery
    // sees only the openable ones.
    rig.interfaces = rig.backend->Enumerate();
    rig.modes = DiscoverModes(OpenableInterfaces(rig.interfaces));
    return rig;
}

std::optional<DeviceRig> OpenDeviceRig(const GlobalOptions& global, Streams& streams) {
    std::optional<DeviceRig> rig = OpenHidRig(global, streams);
    if (!rig) {
        return std::nullopt;
    }
    // AccessWarning is empty unless a mode is connected, so at most one of these two messages can
    // appear.
    if (const std::string reason = rig->NoMouseReason(); !reason.empty()) {
        Fail(streams, reason);
        return std::nullopt;
    }
    if (const std::string warning = rig->AccessWarning(); !warning.empty()) {
        streams.err << "tarvexctl: warning: " << warning << '\n';
    }
    return rig;
}

}  // namespace tarvex::cli
