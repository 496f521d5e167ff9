// Keys on Windows: the system delivers the VK code itself; the scan code (bit 8 set for the
// keys with the 0xE0 prefix) only tells apart what the VK code leaves open: the side of a
// modifier, the keypad's Enter, and the number block's keys while Num Lock is off.
#include <array>

#include "app/buttons/KeyCapture.h"

namespace tarvex::app {
namespace {

constexpr std::uint32_t kExtendedBit = 0x100;
constexpr std::uint32_t kScanCodeMask = 0xFF;
constexpr std::uint32_t kRightShiftScanCode = 0x36;

struct NavigationKey {
    std::uint8_t vk;      // what the key delivers while Num Lock is off
    std::uint8_t number;  // the number block's own code
};

// The number block's keys deliver these without the 0xE0 prefix; the keys of the navigation
// block deliver the same VK codes with it.
constexpr std::array kNumberBlock = {
    NavigationKey{0x2D, 0x60}, NavigationKey{0x23, 0x61}, NavigationKey{0x28, 0x62},
    NavigationKey{0x22, 0x63}, NavigationKey{0x25, 0x64}, NavigationKey{0x0C, 0x65},
    NavigationKey{0x27, 0x66}, NavigationKey{0x24, 0x67}, NavigationKey{0x26, 0x68},
    NavigationKey{0x21, 0x69}, NavigationKey{0x2E, 0x6E},
};

}  // namespace

std::optional<std::uint8_t> VkFromScanCode(std::uint32_t nativeScanCode,
                                           std::uint32_t nativeVirtualKey) {
    if (nativeVirtualKey < 0x08 || nativeVirtualKey > 0xFF) {
        return std::nullopt;  // mouse buttons, or nothing the system named
    }
    const auto vk = static_cast<std::uint8_t>(nativeVirtualKey);
    const bool extended = (nativeScanCode & kExtendedBit) != 0;
    switch (vk) {
        case 0x10:  // Shift
            return (nativeScanCode & kScanCodeMask) == kRightShiftScanCode ? 0xA1 : 0xA0;
        case 0x11:  // Ctrl
            return extended ? 0xA3 : 0xA2;
        case 0x12:  // Alt
            return extended ? 0xA5 : 0xA4;
        case 0x0D:  // Enter, or the keypad's Enter
            return extended ? 0x0E : 0x0D;
        case 0xE2:  // the ISO key beside left Shift, moved off the mouse pseudo-keys
            return 0xF3;
        default:
            break;
    }
    // The program gives 0xE0 to 0xE7 and 0xF0 to 0xFB meanings of its own.
    if ((vk >= 0xE0 && vk <= 0xE7) || vk >= 0xF0) {
        return std::nullopt;
    }
    if (!extended && nativeScanCode != 0) {
        for (const NavigationKey& key : kNumberBlock) {
            if (key.vk == vk) {
                return key.number;
            }
        }
    }
    return vk;
}

}  // namespace tarvex::app
