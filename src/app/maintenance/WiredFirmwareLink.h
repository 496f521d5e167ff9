#pragma once

#include <functional>
#include <memory>

#include "device/hid/HidBackend.h"
#include "device/maintenance/FirmwareUpdater.h"

namespace tarvex::app {

// The window's way to the cable device for a firmware update: a feature handle of its own on
// the wired feature interface (the window's scan keeps its handle for its own commands), opened
// when the update first needs it and again after the mouse restarted and came back as a new
// interface. The restart is told to `onRestart` before the device goes away, so that the
// window does not take the removal for the user pulling the mouse out.
class WiredFirmwareLink final : public FirmwareLink {
  public:
    WiredFirmwareLink(HidBackend& backend, std::function<void()> onRestart);

    HidHandle* WiredFeature() override;
    void DeviceRestarting() override;
    bool WiredPresent() override;

  private:
    HidBackend& backend_;
    std::function<void()> onRestart_;
    std::unique_ptr<HidHandle> handle_;
};

}  // namespace tarvex::app
