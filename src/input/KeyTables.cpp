/*
 * Translates VK codes into the HID keyboard usages sent to the mouse and into the key names shown
 * to the user, using two 256-entry tables built once during static initialization. Each table is
 * filled from a list of fixed entries and then from loops over the contiguous key ranges, and
 * every lookup is a direct index by the VK byte, so any of the 256 values is a valid input.
 * Modifier names come from one fixed list whose order, Ctrl, Shift, Alt, Win, also decides the
 * order in which KeyCombinationText writes them.
 */
#include "input/KeyTables.h"

#include <array>

namespace tarvex {
namespace {

// `usages` go to firstVk, firstVk + 1 and so on in sequence, so one run covers a block of
// consecutive VK codes.
struct UsageRun {
    std::uint8_t firstVk;
    std::initializer_list<std::uint8_t> usages;  // for firstVk, firstVk + 1, ...
};

std::array<std::uint8_t, 256> BuildUsageTable() {
    // Zero-initialized, so every VK not written below maps to usage 0.
    std::array<std::uint8_t, 256> table{};
    // Run {0x0D, {0x28, 0x58}} sets VK 0x0D to 0x28 and VK 0x0E, the keypad Enter extension, to
    // 0x58. VK 0x3B also gets 0x29, the same usage as 0x1B. No run overlaps any range the loops
    // below fill.
    const UsageRun runs[] = {
        {0x08, {0x2A, 0x2B}},                                // Backspace, Tab
        {0x0D, {0x28, 0x58}},                                // Enter, keypad Enter
        {0x13, {0x48, 0x39}},                                // Pause, Caps Lock
        {0x1B, {0x29}},                                      // Escape
        {0x20, {0x2C, 0x4B, 0x4E, 0x4D, 0x4A}},              // Space, Page Up, Page Down, End, Home
        {0x25, {0x50, 0x52, 0x4F, 0x51}},                    // arrows: left, up, right, down
        {0x2C, {0x46, 0x49, 0x4C}},                          // Print Screen, Insert, Delete
        {0x30, {0x27}},                                      // 0
        {0x3B, {0x29}},                                      // shares Escape's usage
        {0x5B, {0xE3, 0xE7, 0x65}},                          // left and right Windows, Application
        {0x5F, {0x82}},                                      // Sleep
        {0x60, {0x62}},                                      // keypad 0
        {0x6A, {0x55, 0x57}},                                // keypad * +
        {0x6D, {0x56, 0x63, 0x54}},                          // keypad - . /
        {0x90, {0x53, 0x47}},                                // Num Lock, Scroll Lock
        {0xA0, {0xE1, 0xE5, 0xE0, 0xE4, 0xE2, 0xE6}},        // Shift, Ctrl, Alt: left then right
        {0xBA, {0x33, 0x2E, 0x36, 0x2D, 0x37, 0x38, 0x35}},  // ; = , - . / `
        {0xDB, {0x2F, 0x31, 0x30, 0x34}},                    // [ \ ] '
        // Keys without a VK code of their own: usages 0x81 and 0x83, non-US # and \, keypad
        // comma, International 1 to 5, LANG1 and LANG2.
        {0xF0, {0x81, 0x83, 0x32, 0x64, 0x85, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x90, 0x91}},
    };
    for (const UsageRun& run : runs) {
        // An int counter, so advancing past a run's last code cannot wrap; the longest run ends at
        // 0xFB, still inside the table.
        int vk = run.firstVk;
        for (const std::uint8_t usage : run.usages) {
            table[static_cast<size_t>(vk++)] = usage;
        }
    }
    for (int i = 0; i < 9; ++i) {
        // VK '1' (0x31) maps to 0x1E and VK '9' (0x39) to 0x26; '0' comes from the run at 0x30
        // because its usage 0x27 follows 9's rather than preceding 1's.
        table[static_cast<size_t>(0x31 + i)] = static_cast<std::uint8_t>(0x1E + i);  // 1 to 9
        table[static_cast<size_t>(0x61 + i)] =
            static_cast<std::uint8_t>(0x59 + i);  // keypad 1 to 9
    }
    for (int i = 0; i < 26; ++i) {
        // VK 'A' (0x41) maps to 0x04 and 'Z' (0x5A) to 0x1D.
        table[static_cast<size_t>(0x41 + i)] = static_cast<std::uint8_t>(0x04 + i);  // A to Z
    }
    for (int i = 0; i < 12; ++i) {
        // F1 (0x70) maps to 0x3A and F12 (0x7B) to 0x45; F13 and above keep usage 0.
        table[static_cast<size_t>(0x70 + i)] = static_cast<std::uint8_t>(0x3A + i);  // F1 to F12
    }
    for (int i = 0; i < 8; ++i) {
        // The mouse pseudo-keys 0xE0 to 0xE7 map to usages 0xF0 to 0xF7, so 0xE3 becomes 0xF3.
        table[static_cast<size_t>(0xE0 + i)] = static_cast<std::uint8_t>(0xF0 + i);  // mouse
    }
    return table;
}

const std::array<std::uint8_t, 256> kUsages = BuildUsageTable();

struct NamedKey {
    std::uint8_t vk;
    const char16_t* name;
};

constexpr NamedKey kNamedKeys[] = {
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

std::array<std::u16string, 256> BuildNameTable() {
    std::array<std::u16string, 256> names;
    // Every slot starts as "Undefined", and the list and loops below overwrite only the codes they
    // name.
    names.fill(u"Undefined");
    for (const NamedKey& key : kNamedKeys) {
        names[key.vk] = key.name;
    }
    // VK 0x35 is named "5" and VK 0x65 "Num5".
    for (int i = 0; i < 10; ++i) {
        names[static_cast<size_t>(0x30 + i)] = std::u16string(1, static_cast<char16_t>(u'0' + i));
        names[static_cast<size_t>(0x60 + i)] =
            u"Num" + std::u16string(1, static_cast<char16_t>(u'0' + i));
    }
    for (int i = 0; i < 26; ++i) {
        names[static_cast<size_t>(0x41 + i)] = std::u16string(1, static_cast<char16_t>(u'A' + i));
    }
    // F1 to F24 are named, covering VK 0x70 to 0x87, though the usage table maps only F1 to F12.
    for (int i = 0; i < 24; ++i) {
        const std::string number = std::to_string(i + 1);
        // to_string yields ASCII digits, and each one widens to the same char16_t value.
        names[static_cast<size_t>(0x70 + i)] = u"F" + std::u16string(number.begin(), number.end());
    }
    return names;
}

const std::array<std::u16string, 256> kNames = BuildNameTable();

struct Modifier {
    std::uint8_t bit;
    const char16_t* name;
};
constexpr Modifier kModifiers[] = {
    {kModCtrl, u"Ctrl"}, {kModShift, u"Shift"}, {kModAlt, u"Alt"}, {kModWin, u"Win"}};

}  // namespace

std::uint8_t VkToHidUsage(std::uint8_t vk) {
    return kUsages[vk];
}

std::u16string_view VkKeyName(std::uint8_t vk) {
    return kNames[vk];
}

// Only an exact single bit matches, so a combined mask such as 0x03 returns an empty view.
std::u16string_view ModifierName(std::uint8_t bit) {
    for (const Modifier& m : kModifiers) {
        if (m.bit == bit) {
            return m.name;
        }
    }
    return {};
}

// Bits outside the four modifiers are ignored. Modifiers 0x05 with VK 0x41 give "Ctrl+Alt+A"; a VK
// without a name gives "Ctrl+Alt+Undefined"; modifiers 0 with VK 0 give an empty string.
std::u16string KeyCombinationText(std::uint8_t modifiers, std::uint8_t vk) {
    std::u16string text;
    for (const Modifier& m : kModifiers) {
        if ((modifiers & m.bit) != 0) {
            text += m.name;
            text += u'+';
        }
    }
    if (vk != 0) {
        text += VkKeyName(vk);
    }
    // No key name ends in '+', so a trailing '+' exists only when vk is 0 and some modifier was
    // written: "Ctrl+Alt+" becomes "Ctrl+Alt".
    if (!text.empty() && text.back() == u'+') {
        text.pop_back();
    }
    return text;
}

}  // namespace tarvex
