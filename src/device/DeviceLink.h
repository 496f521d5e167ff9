#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "device/InputReport.h"
#include "device/ModeDiscovery.h"
#include "device/MouseSession.h"
#include "device/ScanEffect.h"

namespace tarvex {

// One input report as a listener read it: the whole 32-byte read buffer of its mode.
struct ListenedReport {
    ConnectionMode mode = ConnectionMode::Wired;
    std::array<std::uint8_t, kInputReportBytes> bytes{};
};

// Reports on their way from the reader threads to the thread that applies them, in the order
// they were read. Readers push; the owning thread pops.
class ReportQueue {
  public:
    void Push(const ListenedReport& report);
    // The next report; waits up to `timeout` for one.
    std::optional<ListenedReport> Pop(std::chrono::milliseconds timeout);

  private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<ListenedReport> reports_;
};

// Finding the mouse and listening to it: the scan that sorts the HID interfaces into the
// three connection modes, keeps one feature handle open per connected mode and starts one
// reader thread per mode. The scan and the feature handles belong to the owning (window)
// thread; the readers only read and hand each report to the sink, which must pass it to the
// owning thread, where MouseSession::ApplyInputReport applies it.
class DeviceLink {
  public:
    using ReportSink = std::function<void(const ListenedReport&)>;

    DeviceLink(HidBackend& backend, MouseSession& session, ReportSink sink);
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Examines the interfaces, opens and closes feature handles, starts readers, sends the
    // status query for a newly connected mode, and returns what the window must do.
    std::vector<ScanEffect> ScanDevices();
    // Opens the mode's feature interface found by the last scan; the handle stays none when
    // the interface is gone or now belongs to another device.
    void OpenFeatureInterface(ConnectionMode mode);
    // Starts the mode's reader unless one is running.
    void StartListener(ConnectionMode mode);
    bool ListenerBusy(ConnectionMode mode) const { return busy_[static_cast<size_t>(mode)]; }
    // Forgets that the mode was connected, so the next scan treats it as new (the Bluetooth LE
    // rescan timer does this for the receiver).
    void ForgetPreviouslyConnected(ConnectionMode mode) {
        previous_[static_cast<size_t>(mode)] = false;
    }
    bool AnyConnected() const { return anyConnected_; }
    // The wired feature interface's version number from the last scan.
    std::uint16_t wiredVersion() const { return modes_[0].versionNumber; }
    // Stops and joins every reader.
    void StopListeners();

  private:
    void Listen(ConnectionMode mode, std::unique_ptr<HidHandle> input, std::stop_token stop);

    HidBackend& backend_;
    MouseSession& session_;
    ReportSink sink_;
    std::array<ModeInterfaces, kConnectionModes> modes_{};
    std::array<bool, kConnectionModes> previous_{};
    bool anyConnected_ = false;
    std::array<std::atomic<bool>, kConnectionModes> busy_{};
    std::array<std::jthread, kConnectionModes> readers_;
    // The readers' open input handles, so that stopping can wake a read that blocks.
    std::mutex readingMutex_;
    std::array<HidHandle*, kConnectionModes> reading_{};
};

}  // namespace tarvex
