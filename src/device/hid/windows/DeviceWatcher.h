#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "device/hid/HidBackend.h"
#include "device/hid/windows/Win32Hid.h"

namespace tarvex::windows_hid {

// A device change message as a device event: the arrival or the removal of a device
// interface; anything else (a volume, a port, "the device tree changed") is none.
std::optional<HidDeviceEvent> DeviceEventOfMessage(std::uint32_t event, std::uint32_t deviceType);

// Hands the arrival and removal of HID collections to a sink. The watch (a thread of its own)
// starts with the first sink and stops when the watcher is destroyed. A sink should hand the
// event on (post it) rather than wait for the thread that owns the watcher, since that thread
// may be waiting for the sink to return.
class DeviceWatcher {
  public:
    explicit DeviceWatcher(Win32Hid& win32);
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // Replaces the sink; an empty one stops the calls. Once this returns, the old sink is not
    // called any more (unless this is called from within that sink, which is allowed).
    void SetSink(HidEventSink sink);

    // Whether the system could be watched.
    bool IsWatching() const;

  private:
    struct Shared;
    static void Deliver(Shared& shared, std::uint32_t event, std::uint32_t deviceType);

    Win32Hid& win32_;
    // Shared with the watch's thread, which may outlive the watcher for a moment when the
    // watcher is destroyed by its own sink.
    std::shared_ptr<Shared> shared_;
    mutable std::mutex startMutex_;
    bool started_ = false;
    std::unique_ptr<Win32DeviceWatch> watch_;
};

}  // namespace tarvex::windows_hid
