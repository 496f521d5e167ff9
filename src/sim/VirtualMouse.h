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
#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FlashLayout.h"
#include "sim/MouseSettings.h"
#include "sim/TransferLog.h"

namespace tarvex::sim {

// How a virtual mouse starts. The fault fields can also be changed later through the setters of
// the same name.
struct Options {
    // Devices attached at the start, in any order.
    std::vector<ConnectionMode> plugged{ConnectionMode::Wired};
    // HID version number of the cable device. A high byte of 2 is the update mode: only then
    // does the cable device take the firmware update report 0xBF.
    std::uint16_t wiredVersion = 0x0110;
    // How long the mouse stays offline through the receiver after a pairing request.
    Clock::Duration pairingDelay{1500};
    // Whether a pairing request finds the mouse: when false (the mouse is switched off or out
    // of reach) it stays offline through the receiver after the request.
    bool pairingFindsMouse = true;
    // Opening an input collection queues the current state report to the new handle at once.
    bool announceOnOpen = false;
    // Trace file; when empty, TARVEX_SIM_TRACE names it; no trace when both are empty.
    std::filesystem::path tracePath;

    // Firmware. The flash holds the low image at 0x0 and the high image at 0x52000 (each cut
    // to kLowImageSize and kHighImageLimit bytes); an empty one is the factory image
    // (FactoryLowImage, FactoryHighImage).
    std::vector<std::uint8_t> initialLowImage;
    std::vector<std::uint8_t> initialHighImage;
    // Bytes 4 to 7 of the lock command that open the flash below 0x52000.
    std::array<std::uint8_t, 4> unlockValue = kDemoUnlockValue;
    // How long the cable device stays away after a restart command.
    Clock::Duration restartDelay{2000};

    // Faults.
    bool neverAcknowledge = false;  // no frame is ever acknowledged, none is stored
    // A frame is acknowledged (and only then stored) by the n-th GET of report 6 that asks for
    // it; earlier GETs answer 0. The count restarts after each acknowledgement, so with the
    // program's resends every frame needs n sends. 0 and 1 mean at once.
    int acknowledgeOnRead = 1;
    // By device: after its k-th SET of report 6 (that frame still received) the device is
    // unplugged. 0 = never; the fault fires once.
    std::array<int, kConnectionModes> unplugAfterFrames{};
    // The next k block writes (report 0xBF, transfer command with a write count) fail: the SET
    // returns false and nothing is written.
    int failBlockWrites = 0;
    // Every read of report 0xBF that covers flash addresses in [from, to) comes back with its
    // first byte in that range inverted; the flash itself holds the right bytes. Off when
    // from >= to.
    std::uint32_t corruptReadsFrom = 0;
    std::uint32_t corruptReadsTo = 0;
    // After its n-th transfer of report 0xBF (SET or GET that succeeded; that transfer still
    // completes) the cable device is unplugged. 0 = never; the fault fires once.
    int unplugAfterUpdateReports = 0;
    // Garbage: `garbageReports` input reports of random and hostile bytes, one every
    // `garbagePeriod` of clock time from the start, each to the input handles of every plugged
    // device. Most carry report id 4 with values in and out of every field's range; others are
    // short, long or of another id. The same seed gives the same reports. A garbage report never
    // names a real launch key nor another known sensor, so that it cannot start the user's
    // programs or reset the DPI levels of every profile.
    int garbageReports = 0;
    Clock::Duration garbagePeriod{100};
    std::uint32_t garbageSeed = 0x7A5E1u;
};

// The firmware a virtual mouse leaves the factory with when Options names none: deterministic
// pseudo-random bytes behind a header whose checksum is ImageChecksum of the image. The low
// image is kLowImageSize bytes, the high image 90,000.
std::vector<std::uint8_t> FactoryLowImage();
std::vector<std::uint8_t> FactoryHighImage();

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
// GET report 6 (acknowledgement), GET report 5 (status), on the receiver SET report 0xBC
// (pairing) and, on the cable device in update mode, SET and GET of report 0xBF (the firmware
// update, below); anything else fails the transfer. Frames sent through the receiver while the
// mouse is offline there are lost (never acknowledged). A transfer that fails is not recorded.
//
// Firmware: the mouse has a 512 KB flash (kFlashSize bytes). The header of the image it runs
// is kept at 0x2B070, copied from the 16 bytes at 0x52000 when the mouse starts and when it
// restarts. SETs of report 0xBF (136 bytes, an UpdateReport) by command:
//   Transfer   writeCount > 0 writes that many data bytes at the address; readCount > 0 makes
//              the next GET of 0xBF return the request's bytes 0 to 7 with readCount flash bytes
//              from the address in the data (the rest 0). A GET with no read asked for returns
//              the report id and zeros.
//   Clear      the application region 0x52000 .. 0x52000 + kHighImageLimit - 1 becomes 0xFF.
//   Restart    the cable device goes away at once (Removal; its handles fail for good) and
//              comes back restartDelay later (Arrival) running the image at 0x52000; the flash
//              is locked again. Plugging or unplugging the cable meanwhile cancels the return.
//   ErasePage  the 4 KB page holding the address becomes 0xFF.
//   Write      byte4 bytes of data at the address.
//   Lock       bytes 4 to 7 all zero lock the flash; equal to Options::unlockValue unlock it;
//              any other value locks it and counts as a wrong unlock.
// Counts above 128, a range past the end of the flash, an unknown command, and (while the flash
// is locked, as it is at the start) a write or erase that reaches below kLockedRegionEnd fail
// the SET and change nothing. The region from kLockedRegionEnd up is never locked.
//
// Time comes from the clock given. With a VirtualClock, a read that would wait for time moves
// the clock instead (to the next scheduled event, or to the read's deadline); with a RealClock
// it waits, and a timer thread runs scheduled events when they are due. Scheduled events that
// are due also run on every feature transfer, Enumerate, Open, IsPlugged and every driving
// method, so with a VirtualClock a device that restarts is back (and its Arrival raised) at the
// first such call once the clock has passed its return.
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
    // device or pulling an absent one does nothing (but either cancels a pending return of the
    // cable device after a restart). Pulling fails every open handle of the device for good,
    // waking blocked reads with Gone.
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
    void FailBlockWrites(int k);
    void CorruptReads(std::uint32_t from, std::uint32_t to);
    void UnplugAfterUpdateReports(int n);
    // Starts `count` garbage reports, one every `period` from now, in place of any still due.
    void GarbageReports(int count, Clock::Duration period);

    // Inspection.
    MouseSettings Settings() const;
    MouseLiveState LiveState() const;
    std::vector<Transfer> Transfers() const;
    void ClearTransfers();
    std::vector<std::uint8_t> Flash() const;  // a copy of all kFlashSize bytes
    bool FlashLocked() const;
    int WrongUnlocks() const;              // lock commands with a value neither zero nor right
    FirmwareHeader RunningHeader() const;  // the 16 bytes at kRunningHeaderAddress

    class Core;  // shared with the open handles
    struct HandleState;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace tarvex::sim
