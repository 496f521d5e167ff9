#pragma once

#include <memory>
#include <string>

#include "device/hid/HidBackend.h"

namespace tarvex {

// The HID backend of the platform the program was built for; nullptr when this build has
// none yet. One source file per platform, chosen by the build.
std::unique_ptr<HidBackend> CreatePlatformHidBackend();

// What the user can do when the mouse's interfaces are listed but cannot be opened, as one
// clause ("copy the udev rule ... or run as root"); empty when the platform has no advice.
std::string PlatformAccessAdvice();

}  // namespace tarvex
