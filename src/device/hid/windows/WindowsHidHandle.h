#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "device/hid/HidBackend.h"
#include "device/hid/windows/Win32Hid.h"

namespace tarvex::windows_hid {

// An open HID collection on Windows. Feature reports are padded to the collection's feature
// report length, which Windows insists on; input reports come from overlapped reads whose
// waits a cancellation can cut short.
class WindowsHidHandle : public HidHandle {
  public:
    WindowsHidHandle(std::unique_ptr<Win32HidFile> file, const Win32HidCaps& caps);

    bool SetFeature(std::span<const std::uint8_t> data) override;
    // The reply overwrites the buffer up to its length; a failed transfer leaves it as it was.
    bool GetFeature(std::span<std::uint8_t> data) override;
    // A read that times out stays under way, so a report arriving later is taken by the next
    // call rather than lost. A report starts with its id byte when the device numbers its
    // reports (Windows puts a 0 there when it does not, which is dropped), and is cut to the
    // buffer.
    HidReadResult ReadInput(std::span<std::uint8_t> buffer, size_t& length,
                            std::chrono::milliseconds timeout) override;
    // Wakes a read waiting on another thread; it and every later read end with Gone.
    void CancelReads() override;

  private:
    // The buffer of a feature transfer of `length` bytes: `head`, then zeros up to that length
    // or the collection's feature report length, whichever is longer.
    std::vector<std::uint8_t> FeatureBuffer(std::span<const std::uint8_t> head,
                                            size_t length) const;

    std::unique_ptr<Win32HidFile> file_;
    std::uint16_t inputLength_;
    std::uint16_t featureLength_;
    // Only the reading thread looks at this.
    bool readPending_ = false;
    std::atomic<bool> cancelled_{false};
};

}  // namespace tarvex::windows_hid
