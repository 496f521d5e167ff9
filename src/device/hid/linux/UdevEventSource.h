#pragma once

#include <memory>

#include "device/hid/linux/HidrawEventSource.h"

namespace tarvex::linux_hid {

// Hidraw events as the udev daemon relays them, so that a node has its access rights by the
// time the program hears of it. nullptr when udev cannot be watched (no netlink access);
// without a udev daemon the source opens but nothing arrives.
std::unique_ptr<HidrawEventSource> OpenUdevEventSource();

}  // namespace tarvex::linux_hid
