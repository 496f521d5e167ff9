#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/Clock.h"
#include "device/hid/HidBackend.h"
#include "device/maintenance/FirmwarePackage.h"
#include "device/maintenance/UpdateReport.h"

namespace tarvex {

// One status line of the update: a language text with a format and its numbers, as the
// dialog shows it ("%s(%d/%d)" with text 295, 12 and 1419). A status that has no language
// text (index -1) carries its whole message in `format`.
struct FirmwareStatus {
    int text = -1;
    std::string format = "%s";
    std::vector<long long> numbers;

    // The line to show: `words` (the language text `text`, UTF-8) in place of "%s" and the
    // numbers in turn in place of each "%d".
    std::string Line(std::string_view words) const;

    friend bool operator==(const FirmwareStatus&, const FirmwareStatus&) = default;
};

// Language texts of the update.
enum FirmwareText : int {
    kTextNotUpdateMode = 292,
    kTextUpToDate = 293,
    kTextErasingWriting = 295,
    kTextLowWriteFailed = 296,
    kTextVerifying = 297,
    kTextVerifyFailed = 298,
    kTextClearingApplication = 299,
    kTextWritingApplication = 300,
    kTextApplicationWriteFailed = 301,
    kTextLastBlockWriteFailed = 302,
    kTextReadingBack = 303,
    kTextRestarting = 304,
    kTextStarting = 305,
    kTextWaiting = 306,
    kTextReadBackMismatch = 307,
    kTextStillDifferent = 308,
    kTextMouseWentAway = 313,
};

// What the update tells whoever shows it; every call is optional.
class FirmwareObserver {
  public:
    virtual ~FirmwareObserver() = default;
    virtual void ImageChecksum(std::uint32_t /*checksum*/) {}  // "CS1:%.8x"
    virtual void DeviceChecksum(std::optional<std::uint32_t> /*cs*/) {
    }  // "Device CS:%.8x" or cleared
    virtual void Status(const FirmwareStatus& /*status*/) {}
    // Units done of the total, and the percentage text ("0%", then "%.1f%%").
    virtual void Progress(int /*done*/, int /*total*/, const std::string& /*percent*/) {}
    // The mouse is told to restart: its removal must not end the program.
    virtual void Restarting() {}
};

// How the update reaches the wired feature interface. After the restart the device comes back
// as a new interface; the link hands out the handle that is open at the moment (nullptr when
// none is: the command is then skipped, as a missing handle always skips commands).
class FirmwareLink {
  public:
    virtual ~FirmwareLink() = default;
    virtual HidHandle* WiredFeature() = 0;
    virtual void DeviceRestarting() {}
    // Whether the cable device is attached now. A transfer that failed says nothing on its
    // own (a block write can be refused); this tells a refusal from a mouse that was pulled.
    virtual bool WiredPresent() = 0;
};

enum class FirmwareOutcome {
    NotUpdateMode,        // 292: nothing was sent
    UpToDate,             // 293 after the header read alone
    Updated,              // 293 after the restart
    LowWriteFailed,       // 296
    LowVerifyFailed,      // 298
    HighWriteFailed,      // 301
    HighLastWriteFailed,  // 302
    ReadBackMismatch,     // 307
    StillDifferent,       // 308
    DemoRefused,          // the demonstration package and a mouse that is not virtual
    MouseWentAway,        // 313: the mouse was pulled, or did not come back after its restart
};

// The check and update of the mouse's firmware: the header read, the low region (image 367)
// when the mouse's differs, the application (image 366) at 0x52000, the read-back checksum,
// the finishing steps, the restart and its countdown, and the final check. Every wait goes
// through the clock; a window that must stay responsive hands in a clock whose SleepFor keeps
// dispatching its messages.
class FirmwareUpdater {
  public:
    FirmwareUpdater(const FirmwarePackage& package, Clock& clock, FirmwareLink& link,
                    FirmwareObserver& observer);

    std::uint32_t imageChecksum() const;

    // Reads the mouse's running header; nothing when no reply came.
    std::optional<std::uint32_t> ReadDeviceChecksum();

    // The check, and the update when the checksums differ. `wiredVersion` is the HID version
    // number of the wired device (high byte 2: it takes updates).
    FirmwareOutcome Run(std::uint16_t wiredVersion, bool deviceIsVirtual);

    // Transfers that failed or could not be made (no handle) during the last run: a mouse
    // pulled in the middle shows here.
    int failedTransfers() const { return failedTransfers_; }

  private:
    FirmwareOutcome Update();
    bool UpdateLowRegion(FirmwareOutcome& failure);
    std::optional<FirmwareOutcome> UpdateHighRegion();
    FirmwareOutcome Finish();

    // After a failure: the outcome to end with and its text, `failure` when the mouse is still
    // there, else that it went away.
    FirmwareOutcome Fail(FirmwareOutcome failure, int text);
    bool Send(const UpdateReport& report);
    // Sends a read request and reads the reply into `report`, with the 5 ms waits around the
    // read (the second only when `settle` is set). False when no reply came.
    bool Read(UpdateReport& report, std::uint32_t address, std::uint8_t count, bool settle);
    bool ComparisonPass();
    bool WriteBlock(std::uint32_t address, std::span<const std::uint8_t> bytes);
    void SendCommand(FlashCommand command, std::uint32_t address = 0);
    void Wait(int milliseconds) { clock_.SleepFor(Clock::Duration(milliseconds)); }
    void Say(int text, std::string format = "%s", std::vector<long long> numbers = {});
    void ShowProgress();

    const FirmwarePackage& package_;
    Clock& clock_;
    FirmwareLink& link_;
    FirmwareObserver& observer_;
    int failedTransfers_ = 0;
    int units_ = 0;
    int totalUnits_ = 0;
};

}  // namespace tarvex
