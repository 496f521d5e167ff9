#include "device/hid/PlatformHidBackend.h"

#include "device/hid/linux/LinuxHidBackend.h"

namespace tarvex {

std::unique_ptr<HidBackend> CreatePlatformHidBackend() {
    return std::make_unique<linux_hid::LinuxHidBackend>();
}

}  // namespace tarvex
