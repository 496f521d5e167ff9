#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarvex {

// One HID top-level collection of a device, as the platform reports it.
struct HidInterfaceInfo {
    std::string path;  // what Open() takes
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0;  // the device's release number
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    // Longest input report in bytes, counted with the report id byte (report 4 with 31 data
    // bytes gives 32); 0 when the collection has no input report.
    std::uint16_t inputReportLength = 0;
    // Whether this user may open the interface for reading and writing. One that may not is
    // still listed, so that the user can be told why the mouse is not reachable.
    bool accessible = true;
};

// What a blocking read of one input report ended with.
enum class HidReadResult {
    Report,   // a report was read
    Timeout,  // nothing came within the time given
    Gone,     // the device went away (or the handle failed): no further report will come
};

// An open HID interface. Closed when destroyed. A handle may be used by one thread for
// feature reports and by another for input reads at the same time.
class HidHandle {
  public:
    virtual ~HidHandle() = default;

    // Sends a feature report; data[0] is the report id. False when the transfer failed.
    virtual bool SetFeature(std::span<const std::uint8_t> data) = 0;
    // Reads a feature report into data (data[0] holds the report id on entry and the reply
    // overwrites the buffer up to its length). False when the transfer failed.
    virtual bool GetFeature(std::span<std::uint8_t> data) = 0;
    // Reads one input report into `buffer` (at most its size); `length` gets the number of
    // bytes read. Waits up to `timeout`, or for ever when it is negative.
    virtual HidReadResult ReadInput(std::span<std::uint8_t> buffer, size_t& length,
                                    std::chrono::milliseconds timeout) = 0;
    // Ends the handle's reading from another thread: a read blocked in ReadInput returns Gone
    // at once, and so does every later one. A backend whose reads can block overrides this.
    virtual void CancelReads() {}
};

// Arrival and removal of HID devices, as the backend notices them.
enum class HidDeviceEvent { Arrival, Removal };
using HidEventSink = std::function<void(HidDeviceEvent)>;

// Where HID devices come from: the platform's HID stack, or the virtual mouse. The program
// cannot tell them apart, so tests run every code path a real mouse takes.
class HidBackend {
  public:
    virtual ~HidBackend() = default;

    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // nullptr when the interface cannot be opened (gone, no access).
    virtual std::unique_ptr<HidHandle> Open(const std::string& path) = 0;
    // True for the virtual mouse: a device that a firmware image made for tests may be sent to.
    virtual bool IsVirtual() const = 0;
    // Device arrival and removal go to `sink` (on any thread) until it is replaced or cleared.
    virtual void SetEventSink(HidEventSink sink) = 0;
};

}  // namespace tarvex
