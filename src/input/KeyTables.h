#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Keys arrive as virtual-key (VK) codes and leave towards the mouse as HID keyboard usages.
// The program extends the VK space with codes the system leaves unassigned: 0x0E keypad
// Enter, 0xE0 to 0xE7 the mouse events inside macros, 0xF0 to 0xFB keys that have no VK code.
namespace tarvex {

// Mouse pseudo-keys, used only inside macros.
enum MousePseudoKey : std::uint8_t {
    kVkMouseLeft = 0xE0,
    kVkMouseRight = 0xE1,
    kVkMouseMiddle = 0xE2,
    kVkMouseFourth = 0xE3,
    kVkMouseFifth = 0xE4,
    kVkMouseMoveX = 0xE5,
    kVkMouseMoveY = 0xE6,
    kVkMouseWheel = 0xE7,
};

// Modifier bits of a keyboard shortcut, as in a HID keyboard report's left-hand modifiers.
enum ModifierBit : std::uint8_t {
    kModCtrl = 0x01,
    kModShift = 0x02,
    kModAlt = 0x04,
    kModWin = 0x08,
};

// The HID keyboard usage of a VK code; 0 when the key has none (it is then sent as 0).
std::uint8_t VkToHidUsage(std::uint8_t vk);

// The name the user sees for a VK code; "Undefined" for codes without one. Never translated.
std::u16string_view VkKeyName(std::uint8_t vk);

// "Ctrl+", "Shift+", "Alt+", "Win+" for the set bits, always in that order, then the key's
// name. VK code 0 stands for "no key captured": the one trailing "+" is then dropped
// ("Ctrl+Shift").
std::u16string KeyCombinationText(std::uint8_t modifiers, std::uint8_t vk);

// The caption of a modifier's check box: "Ctrl", "Shift", "Alt" or "Win"; empty for any other
// value than one of the four bits.
std::u16string_view ModifierName(std::uint8_t bit);

}  // namespace tarvex
