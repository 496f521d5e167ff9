#pragma once

// The few Windows calls the HID backend makes, in plain C++ types: paths as UTF-16 text,
// reports as byte spans, handles as objects that close themselves. Only one source file talks
// to Windows itself; everything above this seam is ordinary C++, so its rules are tested with
// fakes on every platform.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvex::windows_hid {

// What HidD_GetAttributes tells about the device behind a collection.
struct Win32HidAttributes {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t versionNumber = 0;
};

// What HidP_GetCaps tells about one top-level collection. Report lengths count the report id
// byte, even on a device that does not number its reports.
struct Win32HidCaps {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t featureReportByteLength = 0;
};

// How far an overlapped read got when it was started.
enum class Win32ReadStart {
    Done,     // it finished at once: FinishRead has the bytes
    Pending,  // it is under way: WaitRead tells when it ends
    Failed,   // it could not be started (the device is gone or the handle failed)
};

// What a wait for a started read ended with.
enum class Win32ReadWait {
    Ready,        // the read ended (with bytes or with an error): FinishRead says which
    Timeout,      // the time given passed; the read stays under way
    Interrupted,  // Interrupt was called
};

// One open device interface (a file opened for overlapped I/O). Closed when destroyed, after a
// read still under way has been cancelled and has ended, so no transfer outlives its buffer.
// Feature transfers and reads may run on two threads at once; Interrupt may come from a third.
class Win32HidFile {
  public:
    virtual ~Win32HidFile() = default;

    virtual std::optional<Win32HidAttributes> Attributes() = 0;
    virtual std::optional<Win32HidCaps> Caps() = 0;

    // The whole report, data[0] being the report id; Windows wants at least the collection's
    // feature report length. False when the transfer failed.
    virtual bool SetFeature(std::span<const std::uint8_t> data) = 0;
    // Fills `data` (data[0] holding the report id on entry); the same length rule holds.
    virtual bool GetFeature(std::span<std::uint8_t> data) = 0;

    // Starts reading one input report of up to `length` bytes into the file's own buffer.
    // Windows refuses a length below the collection's input report length. At most one read
    // is under way at a time: the next may start only once FinishRead took this one.
    virtual Win32ReadStart StartRead(size_t length) = 0;
    // Waits up to `timeout` (for ever when negative) for the read under way, or only for an
    // interruption when none is. An interruption wins over a read that ended too.
    virtual Win32ReadWait WaitRead(std::chrono::milliseconds timeout) = 0;
    // The bytes of a read that ended (Done, or Ready after a wait), valid until the next
    // StartRead; nothing when the read failed. Either way no read is under way afterwards.
    virtual std::optional<std::span<const std::uint8_t>> FinishRead() = 0;
    // Makes the current wait and every later one return Interrupted. Safe from any thread.
    virtual void Interrupt() = 0;
};

// Codes of a device change message (WM_DEVICECHANGE): the event in wParam and the device
// type of the broadcast header in lParam. Values as Windows defines them.
constexpr std::uint32_t kDbtDeviceArrival = 0x8000;         // DBT_DEVICEARRIVAL
constexpr std::uint32_t kDbtDeviceRemoveComplete = 0x8004;  // DBT_DEVICEREMOVECOMPLETE
constexpr std::uint32_t kDbtDevtypDeviceInterface = 5;      // DBT_DEVTYP_DEVICEINTERFACE

// Called for each device change message: the event code and the broadcast's device type (0
// when the message carries no broadcast header).
using Win32DeviceMessageSink = std::function<void(std::uint32_t event, std::uint32_t deviceType)>;

// A running watch for HID device interfaces coming and going: a thread of its own with a
// message-only window registered for the notifications. Stopped (and its thread joined, unless
// it is its own thread that destroys it) when destroyed.
class Win32DeviceWatch {
  public:
    virtual ~Win32DeviceWatch() = default;
};

enum class Win32Access {
    ReadWrite,  // for feature reports and input reads
    Query,      // no access rights: enough for attributes and capabilities
};

class Win32Hid {
  public:
    virtual ~Win32Hid() = default;

    // The device interface paths of the HID class present now, one per top-level collection,
    // in the order the system lists them.
    virtual std::vector<std::u16string> InterfacePaths() = 0;
    // Opens an interface shared for reading and writing with other programs; nullptr when it
    // cannot be opened with that access (gone, kept by the system, or held exclusively).
    virtual std::unique_ptr<Win32HidFile> Open(const std::u16string& path, Win32Access access) = 0;
    // Starts watching; `sink` is called on the watch's thread. nullptr when no watch could be
    // set up (then nothing is ever reported).
    virtual std::unique_ptr<Win32DeviceWatch> Watch(Win32DeviceMessageSink sink) = 0;
};

// The real calls.
std::unique_ptr<Win32Hid> CreateWin32Hid();

}  // namespace tarvex::windows_hid
