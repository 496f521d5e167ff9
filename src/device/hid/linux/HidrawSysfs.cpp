#include "device/hid/linux/HidrawSysfs.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>

namespace tarvex::linux_hid {
namespace {

namespace fs = std::filesystem;

// A whole field of hexadecimal digits that fits 16 bits (leading zeros allowed: the kernel
// pads vendor and product to eight digits).
std::optional<std::uint16_t> ParseHex16(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
    if (error != std::errc() || stop != end || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

std::string_view TrimLineEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits "name123" into "name" and 123 (no number: the whole text and nothing).
std::pair<std::string_view, std::optional<unsigned long long>> SplitNumber(std::string_view s) {
    size_t digits = s.size();
    while (digits > 0 && s[digits - 1] >= '0' && s[digits - 1] <= '9') {
        --digits;
    }
    unsigned long long number = 0;
    const auto [stop, error] = std::from_chars(s.data() + digits, s.data() + s.size(), number);
    if (digits == s.size() || error != std::errc()) {
        return {s, std::nullopt};
    }
    return {s.substr(0, digits), number};
}

// The whole content of a sysfs file; nothing when it cannot be read.
std::optional<std::string> ReadSysfsFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether `path` lies inside `folder` (and is not the folder itself). Both are canonical.
bool IsInside(const fs::path& path, const fs::path& folder) {
    const auto [stop, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return stop == folder.end() && rest != path.end();
}

// The nearest device above `device` (a canonical sysfs folder) of this subsystem and, when one
// is asked for, this DEVTYPE; the search stays inside `devices`. Folders that only group
// devices (such as the "hidraw" folder between a HID device and its nodes) have no uevent
// file and are passed over.
std::optional<fs::path> AncestorOf(const fs::path& device, const fs::path& devices,
                                   std::string_view subsystem, std::string_view devtype = {}) {
    for (fs::path folder = device.parent_path(); IsInside(folder, devices);
         folder = folder.parent_path()) {
        const std::optional<std::string> uevent = ReadSysfsFile(folder / "uevent");
        if (!uevent) {
            continue;
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(folder / "subsystem", error);
        if (error || link.filename().string() != subsystem) {
            continue;
        }
        if (!devtype.empty() && UeventValue(*uevent, "DEVTYPE") != devtype) {
            continue;
        }
        return folder;
    }
    return std::nullopt;
}

// What sysfs says about the node listed as `listed` (class/hidraw/hidrawN, a link to the node's
// folder); nothing for a node without a device file or HID parent, which could not be used
// anyway, and for one gone since the listing.
std::optional<HidrawNode> ReadNode(const fs::path& listed, const fs::path& devices,
                                   const fs::path& dev) {
    std::error_code error;
    const fs::path folder = fs::canonical(listed, error);
    if (error) {
        return std::nullopt;
    }
    const std::optional<std::string> uevent = ReadSysfsFile(folder / "uevent");
    const std::optional<std::string> name = uevent ? UeventValue(*uevent, "DEVNAME") : std::nullopt;
    const std::optional<fs::path> hid = AncestorOf(folder, devices, "hid");
    if (!name || name->empty() || !hid) {
        return std::nullopt;
    }
    HidrawNode node;
    node.devnode = (dev / *name).string();
    node.hidUevent = ReadSysfsFile(*hid / "uevent").value_or("");
    const std::string descriptor = ReadSysfsFile(*hid / "report_descriptor").value_or("");
    node.descriptor.assign(descriptor.begin(), descriptor.end());
    // The USB device itself, not its interface or a hub above it.
    if (const std::optional<fs::path> usb = AncestorOf(*hid, devices, "usb", "usb_device")) {
        node.bcdDevice = ReadSysfsFile(*usb / "bcdDevice");
    }
    node.accessible = ::access(node.devnode.c_str(), R_OK | W_OK) == 0;
    return node;
}

}  // namespace

std::vector<HidrawNode> ReadHidrawNodes(const HidrawPaths& paths) {
    std::error_code error;
    const fs::path devices = fs::canonical(paths.sysfs / "devices", error);
    if (error) {
        return {};
    }
    std::vector<HidrawNode> nodes;
    // No class/hidraw folder at all (the module is not loaded): no nodes.
    for (fs::directory_iterator entry(paths.sysfs / "class" / "hidraw", error), end;
         !error && entry != end; entry.increment(error)) {
        if (std::optional<HidrawNode> node = ReadNode(entry->path(), devices, paths.dev)) {
            nodes.push_back(std::move(*node));
        }
    }
    std::sort(nodes.begin(), nodes.end(), [](const HidrawNode& a, const HidrawNode& b) {
        return DevnodeLess(a.devnode, b.devnode);
    });
    return nodes;
}

std::optional<HidId> ParseHidId(std::string_view text) {
    text = TrimLineEnd(text);
    const size_t first = text.find(':');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t second = text.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const auto bus = ParseHex16(text.substr(0, first));
    const auto vendor = ParseHex16(text.substr(first + 1, second - first - 1));
    const auto product = ParseHex16(text.substr(second + 1));
    if (!bus || !vendor || !product) {
        return std::nullopt;
    }
    return HidId{*bus, *vendor, *product};
}

std::optional<std::uint16_t> ParseBcdDevice(std::string_view text) {
    return ParseHex16(TrimLineEnd(text));
}

std::optional<std::string> UeventValue(std::string_view uevent, std::string_view key) {
    while (!uevent.empty()) {
        const size_t end = uevent.find('\n');
        const std::string_view line = uevent.substr(0, end);
        uevent = end == std::string_view::npos ? std::string_view() : uevent.substr(end + 1);
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == '=') {
            return std::string(TrimLineEnd(line.substr(key.size() + 1)));
        }
    }
    return std::nullopt;
}

std::optional<HidDeviceEvent> DeviceEventOfAction(std::string_view action) {
    if (action == "add") {
        return HidDeviceEvent::Arrival;
    }
    if (action == "remove") {
        return HidDeviceEvent::Removal;
    }
    return std::nullopt;
}

bool DevnodeLess(std::string_view a, std::string_view b) {
    // A key compared as a whole, so that the order stays strict and weak whatever the names.
    const auto [nameA, numberA] = SplitNumber(a);
    const auto [nameB, numberB] = SplitNumber(b);
    return std::tie(nameA, numberA, a) < std::tie(nameB, numberB, b);
}

std::vector<HidInterfaceInfo> InterfacesOfNode(const HidrawNode& node,
                                               const ReportDescriptorInfo& descriptor) {
    HidInterfaceInfo base;
    base.path = node.devnode;
    const std::optional<std::string> idText = UeventValue(node.hidUevent, "HID_ID");
    if (const std::optional<HidId> id = idText ? ParseHidId(*idText) : std::nullopt) {
        base.vendorId = id->vendor;
        base.productId = id->product;
    }
    // Only a USB device has a release number; over Bluetooth the version stays 0.
    if (node.bcdDevice) {
        base.versionNumber = ParseBcdDevice(*node.bcdDevice).value_or(0);
    }
    base.accessible = node.accessible;

    std::vector<HidInterfaceInfo> interfaces;
    for (const HidCollectionInfo& collection : descriptor.collections) {
        HidInterfaceInfo info = base;
        info.usagePage = collection.usagePage;
        info.usage = collection.usage;
        info.inputReportLength = collection.inputReportLength;
        interfaces.push_back(std::move(info));
    }
    if (interfaces.empty()) {
        interfaces.push_back(std::move(base));
    }
    return interfaces;
}

}  // namespace tarvex::linux_hid
