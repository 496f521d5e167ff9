/*
 * Opens the wired feature handle only when first asked, from a fresh enumeration, and drops it on
 * a restart, so that the next call opens whatever interface the device came back as.
 */
#include "app/maintenance/WiredFirmwareLink.h"

#include "device/ModeDiscovery.h"

namespace tarvex::app {
namespace {

ModeInterfaces WiredInterfaces(HidBackend& backend) {
    return DiscoverModes(backend.Enumerate())[static_cast<size_t>(ConnectionMode::Wired)];
}

}  // namespace

WiredFirmwareLink::WiredFirmwareLink(HidBackend& backend, std::function<void()> onRestart)
    : backend_(backend), onRestart_(std::move(onRestart)) {}

HidHandle* WiredFirmwareLink::WiredFeature() {
    // While nothing is wired, nullptr is returned and the next call tries again.
    if (handle_ == nullptr) {
        const ModeInterfaces wired = WiredInterfaces(backend_);
        if (wired.connected) {
            handle_ = backend_.Open(wired.featurePath);
        }
    }
    return handle_.get();
}

void WiredFirmwareLink::DeviceRestarting() {
    // The handle dies with the device; the one after the restart is another interface.
    handle_.reset();
    if (onRestart_) {
        onRestart_();
    }
}

bool WiredFirmwareLink::WiredPresent() {
    return WiredInterfaces(backend_).connected;
}

}  // namespace tarvex::app
