#include "device/hid/linux/HidrawMonitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "device/hid/linux/FileDescriptor.h"
#include "device/hid/linux/HidrawSysfs.h"

namespace tarvex::linux_hid {

struct HidrawMonitor::Shared {
    std::unique_ptr<HidrawEventSource> source;
    FileDescriptor wake;  // an eventfd: written once to make the thread stop
    std::atomic<bool> stop{false};
    // Held while the sink is called and while it is replaced, so that a replaced sink is never
    // called afterwards.
    std::mutex callMutex;
    HidEventSink sink;
};

namespace {

// The monitor whose sink this thread is calling, if any: a sink that replaces itself must not
// wait for its own call to end.
thread_local const void* tCallingMonitor = nullptr;

}  // namespace

HidrawMonitor::HidrawMonitor(HidrawEventSourceOpener openSource)
    : openSource_(std::move(openSource)), shared_(std::make_shared<Shared>()) {}

HidrawMonitor::~HidrawMonitor() {
    std::thread thread;
    {
        // Not held while joining: the sink, still running, may ask IsWatching().
        std::lock_guard lock(startMutex_);
        thread = std::move(thread_);
    }
    if (!thread.joinable()) {
        return;
    }
    shared_->stop = true;
    const std::uint64_t one = 1;
    // An eventfd write of 8 bytes only fails when the counter would overflow, and then the
    // thread has a wake-up waiting already.
    [[maybe_unused]] const ssize_t written = ::write(shared_->wake.Get(), &one, sizeof one);
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();  // destroyed by its own sink: the thread ends once the sink returns
    } else {
        thread.join();
    }
}

void HidrawMonitor::SetSink(HidEventSink sink) {
    const bool wanted = static_cast<bool>(sink);
    {
        std::unique_lock call(shared_->callMutex, std::defer_lock);
        if (tCallingMonitor != shared_.get()) {
            call.lock();
        }
        shared_->sink = std::move(sink);
    }
    if (wanted) {
        Start();
    }
}

bool HidrawMonitor::IsWatching() const {
    std::lock_guard lock(startMutex_);
    return thread_.joinable();
}

void HidrawMonitor::Start() {
    std::lock_guard lock(startMutex_);
    if (started_) {
        return;
    }
    started_ = true;  // one attempt: a machine without netlink access stays without events
    Shared& s = *shared_;
    s.source = openSource_ ? openSource_() : nullptr;
    if (!s.source) {
        return;
    }
    s.wake.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!s.wake.IsValid()) {
        s.source.reset();
        return;
    }
    thread_ = std::thread(Run, shared_);
}

void HidrawMonitor::Run(std::shared_ptr<Shared> shared) {
    Shared& s = *shared;
    pollfd waiting[2] = {{s.source->Fd(), POLLIN, 0}, {s.wake.Get(), POLLIN, 0}};
    while (!s.stop) {
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (waiting[1].revents != 0) {
            return;
        }
        const std::optional<std::string> action =
            (waiting[0].revents & POLLIN) != 0 ? s.source->ReceiveAction() : std::nullopt;
        if (!action) {
            // Once the source failed and has nothing left to give, no further events can
            // come, and polling it again would only spin.
            if ((waiting[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                return;
            }
            continue;
        }
        const std::optional<HidDeviceEvent> event = DeviceEventOfAction(*action);
        if (!event) {
            continue;
        }
        std::lock_guard call(s.callMutex);
        if (s.stop) {
            return;
        }
        // Called through a copy, so that a sink replacing itself stays alive to its end.
        const HidEventSink sink = s.sink;
        if (sink) {
            tCallingMonitor = &s;
            sink(*event);
            tCallingMonitor = nullptr;
        }
    }
}

}  // namespace tarvex::linux_hid
