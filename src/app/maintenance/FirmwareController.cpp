/*
 * Connects the main window's firmware button to the firmware dialog and supplies the dialog's
 * update run. OpenFirmwareDialog requires a backend and a wired connection, runs the dialog with a
 * callback into RunUpdate, and clears the window's update flag afterwards. RunUpdate reads the
 * wired version from a fresh enumeration and drives FirmwareUpdater over a WiredFirmwareLink and a
 * PumpingWait.
 */
#include "app/maintenance/FirmwareController.h"

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/maintenance/CCheckFWDlg.h"
#include "app/maintenance/PumpingWait.h"
#include "app/maintenance/WiredFirmwareLink.h"
#include "device/ModeDiscovery.h"
#include "device/hid/HidBackend.h"

namespace tarvex::app {
namespace {

const FirmwarePackage*& PackageOverride() {
    // A function-local static shares one override among every controller; it starts as nullptr,
    // which selects the built-in package.
    static const FirmwarePackage* package = nullptr;
    return package;
}

const FirmwarePackage& Package() {
    return PackageOverride() != nullptr ? *PackageOverride() : BuiltInFirmware();
}

}  // namespace

FirmwareController::FirmwareController(CTarvexDlg& window) : window_(window) {}

void FirmwareController::SetPackage(const FirmwarePackage* package) {
    PackageOverride() = package;
}

void FirmwareController::RegisterHandlers() {
    window_.OnMessage(kMsgFirmware, [this](std::intptr_t, std::intptr_t lParam) {
        if (lParam == ui::kNoticeClicked) {
            OpenFirmwareDialog();
        }
        return std::intptr_t{0};
    });
}

void FirmwareController::OpenFirmwareDialog() {
    // The update's pumping waits keep dispatching the window's events, so a second click can
    // arrive while the first dialog still runs.
    if (dialogOpen_) {
        return;
    }
    if (window_.environment().backend == nullptr ||
        !window_.deviceState().IsConnected(ConnectionMode::Wired)) {
        window_.ShowAttention(kTextAttentionTitle, kTextNeedsCable);
        return;
    }
    dialogOpen_ = true;
    CCheckFWDlg dialog(
        window_.context(), Package(),
        [this](FirmwareObserver& observer) { return RunUpdate(observer); }, &window_);
    window_.RunDialog(dialog);
    dialogOpen_ = false;
    // The update is over, whether the mouse came back or not: from now on its removal ends the
    // program as usual.
    window_.SetFirmwareUpdateFlag(false);
}

FirmwareOutcome FirmwareController::RunUpdate(FirmwareObserver& observer) {
    HidBackend& backend = *window_.environment().backend;
    // The version the cable device reports now: its high byte tells whether it takes updates.
    const std::uint16_t version =
        DiscoverModes(backend.Enumerate())[static_cast<size_t>(ConnectionMode::Wired)]
            .versionNumber;
    // The link raises the update flag when the mouse restarts, and OpenFirmwareDialog lowers it
    // once the dialog has ended.
    WiredFirmwareLink link(backend, [this] { window_.SetFirmwareUpdateFlag(true); });
    PumpingWait clock(window_.connection().clock());
    FirmwareUpdater updater(Package(), clock, link, observer);
    return updater.Run(version, backend.IsVirtual());
}

}  // namespace tarvex::app
