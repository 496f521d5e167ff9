#include "device/hid/PlatformHidBackend.h"

#include "device/hid/linux/LinuxHidBackend.h"

namespace tarvex {

std::unique_ptr<HidBackend> CreatePlatformHidBackend() {
    return std::make_unique<linux_hid::LinuxHidBackend>();
}

// hidraw nodes belong to root unless a rule gives them to the user at the machine.
std::string PlatformAccessAdvice() {
    return "copy the udev rule 70-tarvex.rules (resources/udev/ in the sources) to "
           "/etc/udev/rules.d/ and plug the mouse in again, or run as root";
}

}  // namespace tarvex
