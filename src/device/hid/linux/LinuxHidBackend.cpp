#include "device/hid/linux/LinuxHidBackend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "device/hid/ReportDescriptor.h"
#include "device/hid/linux/FileDescriptor.h"
#include "device/hid/linux/HidrawSysfs.h"
#include "device/hid/linux/LinuxHidHandle.h"
#include "device/hid/linux/UdevResources.h"

namespace tarvex::linux_hid {
namespace {

// The whole content of a sysfs file; empty when it cannot be read.
std::string ReadSysfsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What sysfs says about one hidraw device; nothing for a node without a device file or HID
// parent, which could not be used anyway.
std::optional<HidrawNode> ReadNode(udev_device* hidraw) {
    const char* const devnode = udev_device_get_devnode(hidraw);
    // Parents belong to their child: they are not unreferenced here.
    udev_device* const hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    if (devnode == nullptr || hid == nullptr) {
        return std::nullopt;
    }
    const std::string hidFolder = udev_device_get_syspath(hid);
    HidrawNode node;
    node.devnode = devnode;
    node.hidUevent = ReadSysfsFile(hidFolder + "/uevent");
    const std::string descriptor = ReadSysfsFile(hidFolder + "/report_descriptor");
    node.descriptor.assign(descriptor.begin(), descriptor.end());
    if (udev_device* const usb =
            udev_device_get_parent_with_subsystem_devtype(hid, "usb", "usb_device")) {
        if (const char* const bcd = udev_device_get_sysattr_value(usb, "bcdDevice")) {
            node.bcdDevice = bcd;
        }
    }
    node.accessible = ::access(devnode, R_OK | W_OK) == 0;
    return node;
}

}  // namespace

std::vector<HidInterfaceInfo> LinuxHidBackend::Enumerate() {
    // A context of its own per call: libudev objects are not shared between threads, and the
    // monitor's thread has its own.
    const Udev udev(udev_new());
    if (!udev) {
        return {};
    }
    const UdevEnumerate enumerate(udev_enumerate_new(udev.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0) {
        return {};
    }
    std::vector<HidrawNode> nodes;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        const UdevDevice device(
            udev_device_new_from_syspath(udev.get(), udev_list_entry_get_name(entry)));
        if (!device) {
            continue;  // gone since the scan
        }
        if (std::optional<HidrawNode> node = ReadNode(device.get())) {
            nodes.push_back(std::move(*node));
        }
    }
    std::sort(nodes.begin(), nodes.end(), [](const HidrawNode& a, const HidrawNode& b) {
        return DevnodeLess(a.devnode, b.devnode);
    });

    std::vector<HidInterfaceInfo> interfaces;
    for (const HidrawNode& node : nodes) {
        const std::vector<HidInterfaceInfo> own =
            InterfacesOfNode(node, ParseReportDescriptor(node.descriptor));
        interfaces.insert(interfaces.end(), own.begin(), own.end());
    }
    return interfaces;
}

std::unique_ptr<HidHandle> LinuxHidBackend::Open(const std::string& path) {
    // Non-blocking, so that a read after poll() can never outlast the time it was given; the
    // feature ioctls wait for the device either way.
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK));
    if (!fd.IsValid()) {
        return nullptr;
    }
    return std::make_unique<LinuxHidHandle>(std::move(fd));
}

void LinuxHidBackend::SetEventSink(HidEventSink sink) {
    monitor_.SetSink(std::move(sink));
}

}  // namespace tarvex::linux_hid
