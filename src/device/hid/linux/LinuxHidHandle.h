#pragma once

#include <atomic>
#include <optional>

#include "device/hid/HidBackend.h"
#include "device/hid/linux/FileDescriptor.h"
#include "device/hid/linux/HidrawSysfs.h"

namespace tarvex::linux_hid {

// An open hidraw node. Feature reports go through the node's ioctls, input reports are read
// from it; one thread may do the one while another does the other, since they share nothing
// but the descriptor, which stays open until the handle is destroyed.
class LinuxHidHandle : public HidHandle {
  public:
    explicit LinuxHidHandle(FileDescriptor fd);

    bool SetFeature(std::span<const std::uint8_t> data) override;
    bool GetFeature(std::span<std::uint8_t> data) override;
    // hidraw hands over one report per read, starting with its id byte when the device numbers
    // its reports; a report longer than the buffer is cut to it.
    HidReadResult ReadInput(std::span<std::uint8_t> buffer, size_t& length,
                            std::chrono::milliseconds timeout) override;
    // Wakes a read waiting on another thread; it and every later read end with Gone.
    void CancelReads() override;

    // Bus, vendor and product of the device behind the node, asked of the node itself: a
    // caller that opened a remembered path can check that the same device is still there.
    std::optional<HidId> Identity() const;

  private:
    FileDescriptor fd_;
    // An eventfd that a cancellation makes readable for good, so that the waits of ReadInput
    // end at once; the flag covers a machine where no eventfd could be made.
    FileDescriptor cancel_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace tarvex::linux_hid
