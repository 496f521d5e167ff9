/*
 * Wraps a libudev monitor, listening on the "udev" netlink group and filtered to the hidraw
 * subsystem, as a HidrawEventSource: Fd() gives the descriptor to poll and ReceiveAction() turns
 * each received device into its action string.
 */
#include "device/hid/linux/UdevEventSource.h"

#include <optional>
#include <string>
#include <utility>

#include "device/hid/linux/UdevResources.h"

namespace tarvex::linux_hid {
namespace {

class UdevEventSource : public HidrawEventSource {
  public:
    UdevEventSource(Udev udev, UdevMonitor monitor)
        : udev_(std::move(udev)), monitor_(std::move(monitor)) {}

    int Fd() const override { return udev_monitor_get_fd(monitor_.get()); }

    // Nothing when no device could be received; a device without an action gives an empty string,
    // which DeviceEventOfAction turns into no event.
    std::optional<std::string> ReceiveAction() override {
        const UdevDevice device(udev_monitor_receive_device(monitor_.get()));
        if (!device) {
            return std::nullopt;
        }
        const char* const action = udev_device_get_action(device.get());
        return std::string(action != nullptr ? action : "");
    }

  private:
    // Declared before monitor_ so that it is destroyed after it, since members are destroyed in
    // reverse order.
    Udev udev_;
    UdevMonitor monitor_;  // released before the context it was made in
};

}  // namespace

std::unique_ptr<HidrawEventSource> OpenUdevEventSource() {
    Udev udev(udev_new());
    if (!udev) {
        return nullptr;
    }
    UdevMonitor monitor(udev_monitor_new_from_netlink(udev.get(), "udev"));
    // On any failure the owning pointers release the context and monitor already made.
    if (!monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0) {
        return nullptr;
    }
    return std::make_unique<UdevEventSource>(std::move(udev), std::move(monitor));
}

}  // namespace tarvex::linux_hid
