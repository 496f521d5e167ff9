#pragma once

#include <memory>

#include "device/hid/HidBackend.h"
#include "device/hid/windows/DeviceWatcher.h"
#include "device/hid/windows/Win32Hid.h"

namespace tarvex::windows_hid {

// The HID devices of a Windows machine: each top-level collection is a device interface of
// its own, found through SetupAPI, described by its attributes and capabilities, opened for
// overlapped I/O, and watched through device notifications.
class WindowsHidBackend : public HidBackend {
  public:
    explicit WindowsHidBackend(std::unique_ptr<Win32Hid> win32);
    ~WindowsHidBackend() override;

    // One interface per collection, in the order the system lists them. A collection this
    // program may not open for reading and writing (the system keeps the pointer and keyboard
    // collections, another program may hold one exclusively) is listed as not accessible.
    std::vector<HidInterfaceInfo> Enumerate() override;
    // Opens the collection for reading and writing; nullptr when it is gone, this program may
    // not, or its capabilities cannot be read.
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    bool IsVirtual() const override { return false; }
    void SetEventSink(HidEventSink sink) override;

  private:
    std::unique_ptr<Win32Hid> win32_;
    DeviceWatcher watcher_;
};

}  // namespace tarvex::windows_hid
