#include "device/hid/PlatformHidBackend.h"

namespace tarvex {

// No platform backend is built in: only the virtual mouse can be reached.
std::unique_ptr<HidBackend> CreatePlatformHidBackend() {
    return nullptr;
}

std::string PlatformAccessAdvice() {
    return {};
}

}  // namespace tarvex
