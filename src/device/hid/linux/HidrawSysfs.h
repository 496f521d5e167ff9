#pragma once

// What the hidraw backend learns about a node from sysfs, as plain data, and the steps that
// turn it into interfaces. Kept apart from libudev, and reading sysfs from a folder it is
// given, so that every rule here can be tested with made-up text and a made-up tree instead
// of real devices.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/hid/HidBackend.h"
#include "device/hid/ReportDescriptor.h"

namespace tarvex::linux_hid {

// The identity the kernel gives a HID device: bus type (3 = USB, 5 = Bluetooth), vendor and
// product.
struct HidId {
    std::uint16_t bus = 0;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;

    friend bool operator==(const HidId&, const HidId&) = default;
};

// Parses the value of HID_ID as the kernel writes it, "0003:000004F3:0000026E": three
// hexadecimal fields separated by colons. Nothing when a field is missing, empty, not
// hexadecimal or wider than 16 bits.
std::optional<HidId> ParseHidId(std::string_view text);

// Parses a USB device's bcdDevice attribute ("0210\n": four hexadecimal digits and a line
// end). Nothing when it is not a 16-bit hexadecimal number.
std::optional<std::uint16_t> ParseBcdDevice(std::string_view text);

// The value of `key` in the text of a uevent file (lines of KEY=VALUE); nothing when no line
// has that key.
std::optional<std::string> UeventValue(std::string_view uevent, std::string_view key);

// A udev action as a device event: "add" is an arrival, "remove" a removal; the rest
// ("change", "bind", ...) say nothing about what is plugged in.
std::optional<HidDeviceEvent> DeviceEventOfAction(std::string_view action);

// Orders device nodes by name with their trailing numbers compared as numbers, so that
// /dev/hidraw2 comes before /dev/hidraw10.
bool DevnodeLess(std::string_view a, std::string_view b);

// One hidraw node as read from sysfs.
struct HidrawNode {
    std::string devnode;                   // /dev/hidrawN: what Open() takes
    std::string hidUevent;                 // the HID device's uevent text
    std::optional<std::string> bcdDevice;  // the USB device's release number, if on USB
    std::vector<std::uint8_t> descriptor;  // the HID device's report descriptor
    bool accessible = false;               // this user may open the node read-write
};

// Where the kernel shows its devices: sysfs (class/hidraw/ lists the nodes, devices/ holds
// them and their parents) and the device files named by each node's DEVNAME.
struct HidrawPaths {
    std::filesystem::path sysfs = "/sys";
    std::filesystem::path dev = "/dev";
};

// Every hidraw node that sysfs lists and that has a HID device above it, in number order. A
// node that vanishes while it is read is left out. Nothing is opened: whether this user may
// read and write the node is asked of its device file's permissions.
std::vector<HidrawNode> ReadHidrawNodes(const HidrawPaths& paths);

// The interfaces of one node: one per top-level collection of its parsed descriptor, all with
// the node's path, identity and release number. A node whose descriptor gave no collection is
// still listed once (with usage page 0), so that a listing shows every node.
std::vector<HidInterfaceInfo> InterfacesOfNode(const HidrawNode& node,
                                               const ReportDescriptorInfo& descriptor);

}  // namespace tarvex::linux_hid
