#include "device/hid/windows/DeviceWatcher.h"

namespace tarvex::windows_hid {

struct DeviceWatcher::Shared {
    // Held while the sink is called and while it is replaced, so that a replaced sink is never
    // called afterwards.
    std::mutex callMutex;
    HidEventSink sink;
    bool stopped = false;
};

namespace {

// The watcher whose sink this thread is calling, if any: a sink that replaces itself must not
// wait for its own call to end.
thread_local const void* tCallingWatcher = nullptr;

}  // namespace

std::optional<HidDeviceEvent> DeviceEventOfMessage(std::uint32_t event, std::uint32_t deviceType) {
    if (deviceType != kDbtDevtypDeviceInterface) {
        return std::nullopt;
    }
    if (event == kDbtDeviceArrival) {
        return HidDeviceEvent::Arrival;
    }
    if (event == kDbtDeviceRemoveComplete) {
        return HidDeviceEvent::Removal;
    }
    return std::nullopt;
}

DeviceWatcher::DeviceWatcher(Win32Hid& win32)
    : win32_(win32), shared_(std::make_shared<Shared>()) {}

DeviceWatcher::~DeviceWatcher() {
    {
        std::unique_lock call(shared_->callMutex, std::defer_lock);
        if (tCallingWatcher != shared_.get()) {
            call.lock();
        }
        shared_->stopped = true;
        shared_->sink = nullptr;
    }
    std::unique_ptr<Win32DeviceWatch> watch;
    {
        std::lock_guard lock(startMutex_);
        watch = std::move(watch_);
    }
    // Stops the watch's thread; when that is the thread destroying us, it ends once the sink
    // returns.
    watch.reset();
}

void DeviceWatcher::SetSink(HidEventSink sink) {
    const bool wanted = static_cast<bool>(sink);
    {
        std::unique_lock call(shared_->callMutex, std::defer_lock);
        if (tCallingWatcher != shared_.get()) {
            call.lock();
        }
        shared_->sink = std::move(sink);
    }
    if (!wanted) {
        return;
    }
    std::lock_guard lock(startMutex_);
    if (started_) {
        return;
    }
    started_ = true;  // one attempt: a system that cannot be watched stays without events
    watch_ = win32_.Watch([shared = shared_](std::uint32_t event, std::uint32_t deviceType) {
        Deliver(*shared, event, deviceType);
    });
}

bool DeviceWatcher::IsWatching() const {
    std::lock_guard lock(startMutex_);
    return watch_ != nullptr;
}

void DeviceWatcher::Deliver(Shared& shared, std::uint32_t event, std::uint32_t deviceType) {
    const std::optional<HidDeviceEvent> deviceEvent = DeviceEventOfMessage(event, deviceType);
    if (!deviceEvent) {
        return;
    }
    std::lock_guard call(shared.callMutex);
    if (shared.stopped) {
        return;
    }
    // Called through a copy, so that a sink replacing itself stays alive to its end.
    const HidEventSink sink = shared.sink;
    if (sink) {
        tCallingWatcher = &shared;
        sink(*deviceEvent);
        tCallingWatcher = nullptr;
    }
}

}  // namespace tarvex::windows_hid
