#pragma once

#include "device/hid/HidBackend.h"
#include "device/hid/linux/HidrawEventSource.h"
#include "device/hid/linux/HidrawMonitor.h"
#include "device/hid/linux/HidrawSysfs.h"
#include "device/hid/linux/UdevEventSource.h"

namespace tarvex::linux_hid {

// The HID devices of a Linux machine, through hidraw: found and described from sysfs (which
// needs no access to the nodes themselves), opened as their device files, and watched for
// arrival and removal through udev. Tests give it a made-up sysfs tree and event source.
class LinuxHidBackend : public HidBackend {
  public:
    explicit LinuxHidBackend(HidrawPaths paths = {},
                             HidrawEventSourceOpener openEvents = OpenUdevEventSource);

    // One interface per top-level collection of every hidraw node, nodes in number order. The
    // collections of one node share its path, so one node can play both roles of the mouse.
    std::vector<HidInterfaceInfo> Enumerate() override;
    // Opens the node for reading and writing; nullptr when it is gone or this user may not.
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    bool IsVirtual() const override { return false; }
    void SetEventSink(HidEventSink sink) override;

  private:
    HidrawPaths paths_;
    HidrawMonitor monitor_;
};

}  // namespace tarvex::linux_hid
