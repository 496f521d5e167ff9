#pragma once

#include <memory>

#include "device/hid/HidBackend.h"

namespace tarvex {

// The HID backend of the platform the program was built for; nullptr when this build has
// none yet. One source file per platform, chosen by the build.
std::unique_ptr<HidBackend> CreatePlatformHidBackend();

}  // namespace tarvex
