/*
 * Checks the key tables. VkToHidUsage turns a byte virtual-key code into a HID usage, VkKeyName
 * gives the code a display name, KeyCombinationText writes modifiers plus a key, and ModifierName
 * captions a single modifier bit. The first two are tested over all 256 codes. TranslationTable
 * and ExpectedNames rebuild the full expectation from compact rows and loops, so any code they
 * leave out must come back as 0 or "Undefined". The last two use case lists that cover ordering
 * and empty input.
 */
#include "input/KeyTables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {
namespace {

// Formats the low 8 bits as "0x" and two uppercase hex digits, e.g. 0xDC gives "0xDC" and 12 gives
// "0x0C"; higher bits are dropped.
std::string Hex(int value) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(value >> 4) & 0xF] + digits[value & 0xF];
}

// A run of consecutive VK codes and the usages they translate to, in order.
struct UsageRun {
    int firstVk;
    // usages[i] is the expected usage of VK firstVk + i.
    std::vector<int> usages;
};

// Every row of the translation table; `counting` expands the rows whose codes and usages both
// count up (1 to 9, A to Z, keypad 1 to 9, F1 to F12, the mouse pseudo-keys).
std::vector<UsageRun> TranslationTable() {
    // The usage rises with the VK from firstUsage, e.g. counting(0x41, 0x5A, 0x04) gives Z (0x5A)
    // the usage 0x04 + 25 = 0x1D.
    const auto counting = [](int firstVk, int lastVk, int firstUsage) {
        UsageRun run{firstVk, {}};
        for (int vk = firstVk; vk <= lastVk; ++vk) {
            run.usages.push_back(firstUsage + (vk - firstVk));
        }
        return run;
    };
    // Codes between rows, such as 0x0A to 0x0C, 0x3A and 0x7C onwards to 0x8F, expect 0. No two
    // rows cover the same VK, so the order they are written in does not matter.
    return {
        {0x08, {0x2A}},                                      // Backspace
        {0x09, {0x2B}},                                      // Tab
        {0x0D, {0x28}},                                      // Enter
        {0x0E, {0x58}},                                      // keypad Enter
        {0x13, {0x48}},                                      // Pause
        {0x14, {0x39}},                                      // Caps Lock
        {0x1B, {0x29}},                                      // Escape
        {0x20, {0x2C}},                                      // Space
        {0x21, {0x4B, 0x4E, 0x4D, 0x4A}},                    // Page Up, Page Down, End, Home
        {0x25, {0x50, 0x52, 0x4F, 0x51}},                    // arrows
        {0x2C, {0x46, 0x49, 0x4C}},                          // Print Screen, Insert, Delete
        {0x30, {0x27}},                                      // 0
        counting(0x31, 0x39, 0x1E),                          // 1 to 9
        {0x3B, {0x29}},                                      // same usage as Escape
        counting(0x41, 0x5A, 0x04),                          // A to Z
        {0x5B, {0xE3, 0xE7}},                                // left and right Windows
        {0x5D, {0x65}},                                      // Application
        {0x5F, {0x82}},                                      // Sleep
        {0x60, {0x62}},                                      // keypad 0
        counting(0x61, 0x69, 0x59),                          // keypad 1 to 9
        {0x6A, {0x55, 0x57}},                                // keypad * +
        {0x6D, {0x56, 0x63, 0x54}},                          // keypad - . /
        counting(0x70, 0x7B, 0x3A),                          // F1 to F12
        {0x90, {0x53, 0x47}},                                // Num Lock, Scroll Lock
        {0xA0, {0xE1, 0xE5}},                                // Shift
        {0xA2, {0xE0, 0xE4}},                                // Ctrl
        {0xA4, {0xE2, 0xE6}},                                // Alt
        {0xBA, {0x33, 0x2E, 0x36, 0x2D, 0x37, 0x38, 0x35}},  // ; = , - . / ~
        {0xDB, {0x2F, 0x31, 0x30, 0x34}},                    // [ \ ] '
        counting(0xE0, 0xE7, 0xF0),                          // mouse pseudo-keys
        {0xF0, {0x81, 0x83, 0x32, 0x64, 0x85, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x90, 0x91}},
    };
}

TEST(VkToHidUsageTest, EveryCodeTranslatesAsTheTableSaysAndAllOthersToZero) {
    // Value-initialised to zero, so every code that no row writes expects 0. The highest index
    // written is 0xFB (0xF0 + 11), which is inside the array.
    std::array<int, 256> expected{};
    for (const UsageRun& run : TranslationTable()) {
        for (size_t i = 0; i < run.usages.size(); ++i) {
            expected[static_cast<size_t>(run.firstVk) + i] = run.usages[i];
        }
    }
    for (int vk = 0; vk < 256; ++vk) {
        SCOPED_TRACE("VK " + Hex(vk));
        EXPECT_EQ(VkToHidUsage(static_cast<std::uint8_t>(vk)), expected[static_cast<size_t>(vk)]);
    }
}

TEST(VkToHidUsageTest, CodesWithoutUsageGiveZero) {
    // Already covered by the whole-table check; listed so the keys a user might expect to
    // work (generic Shift/Ctrl/Alt, the separator key, F13 to F24) are named in the tests.
    const int codes[] = {0x00, 0x10, 0x11, 0x12, 0x6C, 0x7C, 0x80, 0x87, 0x3A, 0xE8, 0xFC, 0xFF};
    for (const int vk : codes) {
        SCOPED_TRACE("VK " + Hex(vk));
        EXPECT_EQ(VkToHidUsage(static_cast<std::uint8_t>(vk)), 0);
    }
}

// The named codes, with runs expanded; everything else is "Undefined".
std::array<std::u16string, 256> ExpectedNames() {
    std::array<std::u16string, 256> names;
    // Filled first so that every code not set below stays "Undefined".
    names.fill(u"Undefined");
    const struct {
        int vk;
        const char16_t* name;
    } named[] = {
        {0x01, u"LBUTTON"},
        {0x02, u"RBUTTON"},
        {0x03, u"CANCEL"},
        {0x04, u"MBUTTON"},
        {0x05, u"XBUTTON1"},
        {0x06, u"XBUTTON2"},
        {0x08, u"Backspace"},
        {0x09, u"Tab"},
        {0x0C, u"Clear"},
        {0x0D, u"Enter"},
        {0x10, u"Shift"},
        {0x11, u"Ctrl"},
        {0x12, u"Alt"},
        {0x13, u"Pause"},
        {0x14, u"CapsLock"},
        {0x15, u"Kana"},
        {0x17, u"junja"},
        {0x18, u"Final"},
        {0x19, u"Hanja"},
        {0x1B, u"Esc"},
        {0x1C, u"Convert"},
        {0x1D, u"Nonconvert"},
        {0x1E, u"Accept"},
        {0x1F, u"ModeChange"},
        {0x20, u"Space"},
        {0x21, u"Page Up"},
        {0x22, u"Page Down"},
        {0x23, u"End"},
        {0x24, u"Home"},
        {0x25, u"Left Arrow"},
        {0x26, u"Up Arrow"},
        {0x27, u"Right Arrow"},
        {0x28, u"Down Arrow"},
        {0x29, u"Select"},
        {0x2A, u"Print"},
        {0x2B, u"Execute"},
        {0x2C, u"Print Screen"},
        {0x2D, u"Ins"},
        {0x2E, u"Del"},
        {0x2F, u"Help"},
        {0x5B, u"Win_L"},
        {0x5C, u"Win_R"},
        {0x5D, u"App"},
        {0x5F, u"Sleep"},
        {0x6A, u"Multiply"},
        {0x6B, u"Add"},
        {0x6C, u"Separator"},
        {0x6D, u"Subtract"},
        {0x6E, u"Decimal"},
        {0x6F, u"Divide"},
        {0x90, u"Num Lock"},
        {0x91, u"Scroll Lock"},
        {0xA0, u"Shift_L"},
        {0xA1, u"Shift_R"},
        {0xA2, u"Ctrl_L"},
        {0xA3, u"Ctrl_R"},
        {0xA4, u"Alt_L"},
        {0xA5, u"Alt_R"},
        {0xBA, u";"},
        {0xBB, u"="},
        {0xBC, u","},
        {0xBD, u"-"},
        {0xBE, u"."},
        {0xBF, u"/"},
        {0xC0, u"~"},
        {0xDB, u"["},
        {0xDC, u"\\"},
        {0xDD, u"]"},
        {0xDE, u"'"},
        {0xE0, u"L Key"},
        {0xE1, u"R Key"},
        {0xE2, u"M Key"},
        {0xE3, u"K4"},
        {0xE4, u"K5"},
        {0xE5, u"Mouse X"},
        {0xE6, u"Mouse Y"},
        {0xE7, u"Mouse Wheel"},
    };
    // The explicit list covers no code the loops below set, so nothing is written twice.
    for (const auto& n : named) {
        names[static_cast<size_t>(n.vk)] = n.name;
    }
    const std::u16string digits = u"0123456789";
    // Digit i gives "0" to "9" at 0x30 + i, and "Num0" to "Num9" at 0x60 + i.
    for (int i = 0; i < 10; ++i) {
        names[static_cast<size_t>(0x30 + i)] = digits.substr(static_cast<size_t>(i), 1);
        names[static_cast<size_t>(0x60 + i)] = u"Num" + digits.substr(static_cast<size_t>(i), 1);
    }
    for (int i = 0; i < 26; ++i) {
        names[static_cast<size_t>(0x41 + i)] = std::u16string(1, static_cast<char16_t>(u'A' + i));
    }
    // F1 to F24 land on 0x70 to 0x87. A tens digit is added only from 10 on, e.g. i = 13 gives
    // "F13" at 0x7C.
    for (int i = 1; i <= 24; ++i) {
        std::u16string number;
        if (i >= 10) {
            number += static_cast<char16_t>(u'0' + i / 10);
        }
        number += static_cast<char16_t>(u'0' + i % 10);
        names[static_cast<size_t>(0x70 + i - 1)] = u"F" + number;
    }
    return names;
}

TEST(VkKeyNameTest, EveryCodeHasItsNameAndUnnamedCodesAreUndefined) {
    const std::array<std::u16string, 256> expected = ExpectedNames();
    for (int vk = 0; vk < 256; ++vk) {
        SCOPED_TRACE("VK " + Hex(vk));
        EXPECT_EQ(std::u16string(VkKeyName(static_cast<std::uint8_t>(vk))),
                  expected[static_cast<size_t>(vk)]);
    }
}

// Set modifiers are joined by '+' in the order Ctrl, Shift, Alt, Win, then the key name is added.
// VK 0 adds no key even though VkKeyName(0) is "Undefined", while an unnamed non-zero VK like 0x0E
// adds "Undefined". With neither modifiers nor key the text is empty.
TEST(KeyCombinationTextTest, ModifiersInFixedOrderThenTheKey) {
    const struct {
        int modifiers;
        int vk;
        const char16_t* text;
    } cases[] = {
        {kModCtrl | kModAlt, 0x2E, u"Ctrl+Alt+Del"},
        {kModCtrl | kModShift, 0x00, u"Ctrl+Shift"},  // no key captured: last "+" dropped
        {kModWin, 0x00, u"Win"},
        {0, 0x41, u"A"},
        {0, 0xDC, u"\\"},
        {0, 0x00, u""},
        {kModCtrl | kModShift | kModAlt | kModWin, 0x41, u"Ctrl+Shift+Alt+Win+A"},
        {kModWin | kModCtrl, 0x45, u"Ctrl+Win+E"},  // order is Ctrl, Shift, Alt, Win
        {kModWin | kModAlt | kModShift, 0x7C, u"Shift+Alt+Win+F13"},
        {kModAlt, 0x73, u"Alt+F4"},
        {kModShift, 0xBB, u"Shift+="},
        {kModCtrl, 0xBD, u"Ctrl+-"},
        {kModCtrl, 0x0E, u"Ctrl+Undefined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("modifiers " + Hex(c.modifiers) + ", VK " + Hex(c.vk));
        EXPECT_EQ(KeyCombinationText(static_cast<std::uint8_t>(c.modifiers),
                                     static_cast<std::uint8_t>(c.vk)),
                  c.text);
    }
}

// Each of the four modifier constants has its caption; 0 and values such as 0x03, 0x10 and 0xFF
// give an empty caption.
TEST(ModifierNameTest, EachBitHasItsCaptionAndOtherValuesNone) {
    const struct {
        int bit;
        const char16_t* name;
    } cases[] = {
        {kModCtrl, u"Ctrl"}, {kModShift, u"Shift"}, {kModAlt, u"Alt"}, {kModWin, u"Win"},
        {0x00, u""},         {0x03, u""},           {0x10, u""},       {0xFF, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("bit " + Hex(c.bit));
        EXPECT_EQ(std::u16string(ModifierName(static_cast<std::uint8_t>(c.bit))), c.name);
    }
}

}  // namespace
}  // namespace tarvex
