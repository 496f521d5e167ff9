#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "device/Clock.h"
#include "device/MouseIds.h"
#include "device/hid/HidBackend.h"
#include "sim/MouseSettings.h"
#include "sim/TransferLog.h"

namespace tarvex::sim {

// How a virtual mouse starts. The fault fields can also be changed later through the setters of
// the same name.
struct Options {
    // Devices attached at the start, in any order.
    std::vector<ConnectionMode> plugged{ConnectionMode::Wired};
    std::uint16_t wiredVersion = 0x0110;  // HID version number of the cable device
    // How long the mouse stays offline through the receiver after a pairing request.
    Clock::Duration pairingDelay{1500};
    // Opening an input collection queues the current state report to the new handle at once.
    bool announceOnOpen = false;
    // Trace file; when empty, TARVEX_SIM_TRACE names it; no trace when both are empty.
    std::filesystem::path tracePath;

    // Faults.
    bool neverAcknowledge = false;  // no frame is ever acknowledged, none is stored
    // A frame is acknowledged (and only then stored) by the n-th GET of report 6 that asks for
    // it; earlier GETs answer 0. The count restarts after each acknowledgement, so with the
    // program's resends every frame needs n sends. 0 and 1 mean at once.
    int acknowledgeOnRead = 1;
    // By device: after its k-th SET of report 6 (that frame still received) the device is
    // unplugged. 0 = never; the fault fires once.
    std::array<int, kConnectionModes> unplugAfterFrames{};
};

// The mouse's live state besides its settings, as its input reports carry it.
struct MouseLiveState {
    bool onlineThroughReceiver = true;
    std::uint8_t dpiLevel = 2;      // = settings dpiLevels[0]
    std::uint8_t rateCode = 0x01;   // = settings pollingRate
    std::uint8_t battery = 100;     // percent
    std::uint8_t charging = 0;      // 1 charging, 2 full, 0 not charging
    std::uint8_t lightingSlot = 1;  // = settings lighting[1]
    std::uint8_t rateClass = 8;     // receiver rate class
    std::uint8_t sensorCode = 0x20;
    bool tenthButton = true;

    bool operator==(const MouseLiveState&) const = default;
};

// The mouse, its receiver and its three connection modes as a HID backend: the program talks to
// it exactly as to a real mouse, and tests drive the mouse's side through the methods below.
//
// Each plugged device offers three collections, enumerated in the order input, feature,
// keyboard with paths "sim/<mode>/input", "sim/<mode>/feature", "sim/<mode>/keyboard"
// (<mode> as ModeName gives it). The feature collection takes SET report 6 (command frames),
// GET report 6 (acknowledgement), GET report 5 (status) and, on the receiver, SET report 0xBC
// (pairing); anything else fails the transfer. Frames sent through the receiver while the mouse
// is offline there are lost (never acknowledged).
//
// Time comes from the clock given. With a VirtualClock, a read that would wait for time moves
// the clock instead (to the next scheduled event, or to the read's deadline); with a RealClock
// it waits. Scheduled events that are due also run on every feature transfer.
//
// Thread-safe: feature transfers, blocking reads and the driving methods may run on different
// threads. Handles stay safe to use (and fail) after the mouse is destroyed; the clock must
// outlive the mouse.
class VirtualMouse final : public HidBackend {
  public:
    explicit VirtualMouse(Clock& clock, Options options = {});
    ~VirtualMouse() override;
    VirtualMouse(const VirtualMouse&) = delete;
    VirtualMouse& operator=(const VirtualMouse&) = delete;

    // HidBackend
    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidHandle> Open(const std::string& path) override;
    bool IsVirtual() const override { return true; }
    void SetEventSink(HidEventSink sink) override;

    // Attaching and pulling devices. Each change raises Arrival or Removal; plugging a plugged
    // device or pulling an absent one does nothing. Pulling fails every open handle of the
    // device for good, waking blocked reads with Gone.
    void Plug(ConnectionMode mode);
    void Unplug(ConnectionMode mode);
    bool IsPlugged(ConnectionMode mode) const;

    // The mouse's side. Each method changes the live state and sends the state report to the
    // input handles of every plugged device; the receiver passes on only what it hears, so it
    // sends nothing while the mouse is offline through it.
    void PressDpiButton();  // next level enabled in the stored mask, wrapping
    void SetPollingRateCode(std::uint8_t code);
    void SetLightingSlot(std::uint8_t slot);
    void SetBattery(std::uint8_t level, std::uint8_t chargingState);
    void SetSensorCode(std::uint8_t code);
    void SetTenthButton(bool present);
    void SetReceiverRateClass(std::uint8_t rateClass);
    // One report with byte 7 = key, then one with byte 7 = 0.
    void FireLaunch(int key1Based);
    // Only the receiver reports this change (online byte 0 or 1); a pending pairing comeback is
    // cancelled.
    void SetOnlineThroughReceiver(bool online);
    // The current state report to every plugged device, the receiver included even when the
    // mouse is offline there (then with byte 1 = 0).
    void EmitState();
    // Queues `bytes` as they are to the input handles of `mode` (garbage, other ids, short
    // reports).
    void EmitRaw(ConnectionMode mode, std::vector<std::uint8_t> bytes);

    // Schedules a short demonstration over the next 3 s of clock time: a DPI button press, a
    // polling-rate change, a lighting change, a battery report and a launch of key 6.
    void ScheduleDemoEvents();
    // Runs the scheduled events that are due at Clock::Now() (reads and feature transfers do
    // this themselves).
    void RunDueEvents();

    // Faults, as in Options.
    void SetNeverAcknowledge(bool never);
    void SetAcknowledgeOnRead(int n);
    void UnplugAfterFrames(ConnectionMode mode, int k);

    // Inspection.
    MouseSettings Settings() const;
    MouseLiveState LiveState() const;
    std::vector<Transfer> Transfers() const;
    void ClearTransfers();

    class Core;  // shared with the open handles
    struct HandleState;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace tarvex::sim
