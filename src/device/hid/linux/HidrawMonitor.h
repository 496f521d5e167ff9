#pragma once

#include <memory>
#include <mutex>
#include <thread>

#include "device/hid/HidBackend.h"
#include "device/hid/linux/HidrawEventSource.h"

namespace tarvex::linux_hid {

// Watches for hidraw nodes coming and going (through udev, unless given another source) and
// tells a sink, from a small thread of its own. The thread starts with the first sink and is
// stopped and joined when the monitor is destroyed, which also closes the source. A sink should
// hand the event on (post it) rather than wait for the thread that owns the monitor, since that
// thread may be waiting for the sink to return.
class HidrawMonitor {
  public:
    explicit HidrawMonitor(HidrawEventSourceOpener openSource);
    ~HidrawMonitor();
    HidrawMonitor(const HidrawMonitor&) = delete;
    HidrawMonitor& operator=(const HidrawMonitor&) = delete;

    // Replaces the sink; an empty one stops the calls. Once this returns, the old sink is not
    // called any more (unless this is called from within that sink, which is allowed).
    void SetSink(HidEventSink sink);

    // Whether udev could be watched; without a udev daemon it can be, but nothing arrives.
    bool IsWatching() const;

  private:
    struct Shared;
    static void Run(std::shared_ptr<Shared> shared);
    void Start();

    HidrawEventSourceOpener openSource_;

    // Shared with the thread, which may outlive this object for a moment when the monitor is
    // destroyed by its own sink.
    std::shared_ptr<Shared> shared_;
    mutable std::mutex startMutex_;
    bool started_ = false;
    std::thread thread_;
};

}  // namespace tarvex::linux_hid
