#pragma once

#include <cstdint>

#include "device/maintenance/FirmwarePackage.h"
#include "device/maintenance/FirmwareUpdater.h"

namespace tarvex::app {

class CTarvexDlg;

// The main window's side of the firmware update: message 2055 opens the firmware dialog while
// the mouse is on its cable, and otherwise says that the update needs the cable. The dialog's
// update goes through a feature handle of its own on the cable device, with waits that keep
// the window's events flowing, and tells the window when the mouse restarts, so that the
// mouse leaving the bus then does not end the program.
class FirmwareController {
  public:
    static constexpr int kTextNeedsCable = 291;

    explicit FirmwareController(CTarvexDlg& window);

    void RegisterHandlers();

    // The dialog, or the notice that the cable is needed. One dialog at a time: a second
    // request while one is open does nothing.
    void OpenFirmwareDialog();
    bool dialogOpen() const { return dialogOpen_; }

    // The firmware the dialog offers: the built-in package unless a test gives another (which
    // must outlive its use); nullptr goes back to the built-in one.
    static void SetPackage(const FirmwarePackage* package);

  private:
    FirmwareOutcome RunUpdate(FirmwareObserver& observer);

    CTarvexDlg& window_;
    bool dialogOpen_ = false;
};

}  // namespace tarvex::app
