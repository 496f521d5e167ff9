#include "device/hid/PlatformHidBackend.h"

#include "device/hid/windows/Win32Hid.h"
#include "device/hid/windows/WindowsHidBackend.h"

namespace tarvex {

std::unique_ptr<HidBackend> CreatePlatformHidBackend() {
    return std::make_unique<windows_hid::WindowsHidBackend>(windows_hid::CreateWin32Hid());
}

// Any user may open a mouse's own collections, so a listed one that will not open is held
// exclusively by another program.
std::string PlatformAccessAdvice() {
    return "close other programs that may hold the mouse open, then plug it in again";
}

}  // namespace tarvex
