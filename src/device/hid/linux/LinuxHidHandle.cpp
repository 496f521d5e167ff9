#include "device/hid/linux/LinuxHidHandle.h"

#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>

#include "device/hid/ReadDeadline.h"

namespace tarvex::linux_hid {
namespace {

// The kernel's largest HID report buffer; the feature ioctls carry the length in their
// request number, which has room for no more than this anyway.
constexpr size_t kMaxFeatureLength = 4096;

// Repeats an ioctl that a signal interrupted.
int IoctlRetrying(int fd, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// Without a cancellation descriptor, a wait is cut into slices this long so that the
// cancellation flag is looked at now and then.
constexpr int kCancelCheckMs = 100;

// Milliseconds left as poll() takes them: capped at what an int holds.
int PollWait(const ReadDeadline& deadline) {
    const auto left = deadline.Left().count();
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

}  // namespace

LinuxHidHandle::LinuxHidHandle(FileDescriptor fd)
    : fd_(std::move(fd)), cancel_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

bool LinuxHidHandle::SetFeature(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > kMaxFeatureLength) {
        return false;
    }
    // The ioctl only reads the buffer, but its prototype takes a plain pointer.
    return IoctlRetrying(fd_.Get(), HIDIOCSFEATURE(data.size()),
                         const_cast<std::uint8_t*>(data.data())) >= 0;
}

bool LinuxHidHandle::GetFeature(std::span<std::uint8_t> data) {
    if (data.empty() || data.size() > kMaxFeatureLength) {
        return false;
    }
    return IoctlRetrying(fd_.Get(), HIDIOCGFEATURE(data.size()), data.data()) >= 0;
}

HidReadResult LinuxHidHandle::ReadInput(std::span<std::uint8_t> buffer, size_t& length,
                                        std::chrono::milliseconds timeout) {
    length = 0;
    const ReadDeadline deadline(timeout);
    const bool forever = deadline.forever();
    for (;;) {
        if (cancelled_) {
            return HidReadResult::Gone;
        }
        int wait = forever ? -1 : PollWait(deadline);
        if (!cancel_.IsValid() && (wait < 0 || wait > kCancelCheckMs)) {
            wait = kCancelCheckMs;
        }
        pollfd waiting[2] = {{fd_.Get(), POLLIN, 0}, {cancel_.Get(), POLLIN, 0}};
        const int ready = ::poll(waiting, cancel_.IsValid() ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;  // a signal: wait again for what is left of the time
            }
            return HidReadResult::Gone;
        }
        if (cancelled_ || (cancel_.IsValid() && waiting[1].revents != 0)) {
            return HidReadResult::Gone;
        }
        if (ready == 0) {
            if (forever || PollWait(deadline) > 0) {
                continue;  // only a slice of the wait has passed
            }
            return HidReadResult::Timeout;
        }
        // Reports still queued are read before a hang-up counts, so none is lost.
        if ((waiting[0].revents & POLLIN) != 0) {
            const ssize_t count = ::read(fd_.Get(), buffer.data(), buffer.size());
            if (count > 0 || (count == 0 && buffer.empty())) {
                length = static_cast<size_t>(count);
                return HidReadResult::Report;
            }
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            // End of file, ENODEV or EIO: the device was unplugged.
            return HidReadResult::Gone;
        }
        if ((waiting[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return HidReadResult::Gone;
        }
    }
}

void LinuxHidHandle::CancelReads() {
    cancelled_ = true;
    if (cancel_.IsValid()) {
        const std::uint64_t one = 1;
        // The counter is never read back, so it stays readable; a failed write means it would
        // overflow, which it only does when it is readable already.
        [[maybe_unused]] const ssize_t written = ::write(cancel_.Get(), &one, sizeof one);
    }
}

std::optional<HidId> LinuxHidHandle::Identity() const {
    hidraw_devinfo info{};
    if (IoctlRetrying(fd_.Get(), HIDIOCGRAWINFO, &info) < 0) {
        return std::nullopt;
    }
    return HidId{static_cast<std::uint16_t>(info.bustype), static_cast<std::uint16_t>(info.vendor),
                 static_cast<std::uint16_t>(info.product)};
}

}  // namespace tarvex::linux_hid
