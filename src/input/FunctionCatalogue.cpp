/*
 * Holds every assignment menu as a constexpr table of MenuEntry values built by small helpers, so
 * the tables exist from compile time with no setup call. MenuEntries maps a menu to its table,
 * FindMenuEntry searches that table by entry number, and EntryLabel and EntryAssignmentName turn
 * an entry into the text it shows or stores through the language table. The remaining functions
 * build the names and codes the fire-key, shortcut, program-launch and macro dialogs store from
 * the values those dialogs collect.
 */
#include "input/FunctionCatalogue.h"

#include "input/KeyTables.h"
#include "storage/LanguageTable.h"

namespace tarvex {
namespace {

using Action = MenuEntry::Action;
using C = FunctionClass;

// An entry that stores `code` directly; its submenu and dialog fields hold the placeholders Main
// and FireKey, and `tenth` sets needsTenthButton.
constexpr MenuEntry Assign(int number, int label, FunctionCode code, bool tenth = false) {
    return {number,
            label,
            nullptr,
            Action::Assign,
            code,
            AssignmentMenu::Main,
            AssignmentDialog::FireKey,
            tenth};
}
// No code is given, so all three bytes are zero, the same bytes as the Disabled code;
// needsTenthButton keeps its default false.
constexpr MenuEntry Submenu(int number, int label, AssignmentMenu menu) {
    return {number, label, nullptr, Action::OpenSubmenu, {}, menu, AssignmentDialog::FireKey};
}
constexpr MenuEntry Dialog(int number, int label, AssignmentDialog dialog) {
    return {number, label, nullptr, Action::OpenDialog, {}, AssignmentMenu::Main, dialog};
}
// The level is both the entry number and byte 1 of the code, and label is -1 so EntryLabel uses
// the fixed text: Lock(7, u"800") gives number 7 and bytes 0x50, 0x07, 0x00.
constexpr MenuEntry Lock(int level, const char16_t* label) {
    return {level,
            -1,
            label,
            Action::Assign,
            MakeCode(C::DpiLock, static_cast<std::uint8_t>(level)),
            AssignmentMenu::Main,
            AssignmentDialog::FireKey};
}
// A consumer-page usage, sent low byte first.
constexpr FunctionCode Consumer(std::uint16_t usage) {
    // Usage 0x00E9 gives bytes 0x80, 0xE9, 0x00; usage 0x0183 gives 0x80, 0x83, 0x01.
    return MakeCode(C::ConsumerKey, static_cast<std::uint8_t>(usage & 0xFF),
                    static_cast<std::uint8_t>(usage >> 8));
}
// Byte 1 is the modifier mask and byte 2 the HID usage: Keys(kModAlt, 0x3D) gives 0x70, 0x04,
// 0x3D.
constexpr FunctionCode Keys(std::uint8_t modifiers, std::uint8_t usage) {
    return MakeCode(C::KeyboardKey, modifiers, usage);
}

// Numbers run 1 to 20 in display order, but label indexes do not follow them (entry 16 uses 39,
// entry 19 uses 43). Entry 7 opens the fire-key dialog, while entry 8 stores a fire-key code with
// the fixed values 50 and 3. Entry 19 is the only one limited to a tenth button.
constexpr MenuEntry kMain[] = {
    Assign(1, 20, MakeCode(C::MouseButton, kButtonLeft)),
    Assign(2, 21, MakeCode(C::MouseButton, kButtonRight)),
    Assign(3, 22, MakeCode(C::MouseButton, kButtonMiddle)),
    Assign(4, 23, MakeCode(C::MouseButton, kButtonFifth)),
    Assign(5, 24, MakeCode(C::MouseButton, kButtonFourth)),
    Submenu(6, 25, AssignmentMenu::Dpi),
    Dialog(7, 26, AssignmentDialog::FireKey),
    Assign(8, 27, MakeCode(C::FireKey, 50, 3)),
    Dialog(9, 28, AssignmentDialog::MacroSelection),
    Dialog(10, 29, AssignmentDialog::ShortcutCapture),
    Submenu(11, 30, AssignmentMenu::Multimedia),
    Submenu(12, 31, AssignmentMenu::Office),
    Submenu(13, 32, AssignmentMenu::WindowManagement),
    Assign(14, 33, MakeCode(C::SpecialFunction, 0x04)),
    Submenu(15, 36, AssignmentMenu::DpiLock),
    Dialog(16, 39, AssignmentDialog::ProgramLaunch),
    Assign(17, 37, MakeCode(C::SpecialFunction, 0x06)),
    Assign(18, 38, MakeCode(C::SpecialFunction, 0x07)),
    Assign(19, 43, MakeCode(C::SpecialFunction, 0x01), true),
    Assign(20, 34, MakeCode(C::Disabled)),
};

constexpr MenuEntry kDpi[] = {
    Assign(1, 40, MakeCode(C::DpiFunction, 0x02)),
    Assign(2, 41, MakeCode(C::DpiFunction, 0x03)),
    Assign(3, 42, MakeCode(C::DpiFunction, 0x01)),
};

// Level n is labelled (n + 1) x 100, so level 1 shows "200" and level 11 shows "1200".
constexpr MenuEntry kDpiLock[] = {
    Lock(1, u"200"),  Lock(2, u"300"),   Lock(3, u"400"),   Lock(4, u"500"),
    Lock(5, u"600"),  Lock(6, u"700"),   Lock(7, u"800"),   Lock(8, u"900"),
    Lock(9, u"1000"), Lock(10, u"1100"), Lock(11, u"1200"),
};

constexpr MenuEntry kMultimedia[] = {
    Assign(1, 45, Consumer(0x0183)),   // AL Consumer Control Configuration
    Assign(2, 46, Consumer(0x00B6)),   // Scan Previous Track
    Assign(3, 47, Consumer(0x00B5)),   // Scan Next Track
    Assign(4, 48, Consumer(0x00B7)),   // Stop
    Assign(5, 49, Consumer(0x00CD)),   // Play/Pause
    Assign(6, 50, Consumer(0x00E2)),   // Mute
    Assign(7, 51, Consumer(0x00E9)),   // Volume Increment
    Assign(8, 52, Consumer(0x00EA)),   // Volume Decrement
    Assign(9, 53, Consumer(0x018A)),   // AL Email Reader
    Assign(10, 54, Consumer(0x0192)),  // AL Calculator
};

constexpr MenuEntry kOffice[] = {
    Assign(1, 60, Keys(kModCtrl, 0x06)),  // Ctrl+C
    Assign(2, 61, Keys(kModCtrl, 0x19)),  // Ctrl+V
    Assign(3, 62, Keys(kModCtrl, 0x1B)),  // Ctrl+X
    Assign(4, 63, Keys(kModCtrl, 0x04)),  // Ctrl+A
    Assign(5, 64, Keys(kModCtrl, 0x11)),  // Ctrl+N
    Assign(6, 65, Keys(kModCtrl, 0x16)),  // Ctrl+S
    Assign(7, 66, Keys(kModCtrl, 0x13)),  // Ctrl+P
    Assign(8, 67, Keys(kModWin, 0x08)),   // Win+E
    Assign(9, 68, Keys(kModCtrl, 0x1D)),  // Ctrl+Z
};

constexpr MenuEntry kWindowManagement[] = {
    Assign(1, 75, Consumer(0x0194)),     // AL Local Machine Browser
    Assign(2, 76, Keys(kModAlt, 0x3D)),  // Alt+F4
    Assign(3, 77, Keys(kModWin, 0x07)),  // Win+D
    Assign(4, 78, Keys(kModWin, 0x15)),  // Win+R
    Assign(5, 79, Keys(kModWin, 0x51)),  // Win+Down Arrow
    Assign(6, 80, Keys(kModWin, 0x52)),  // Win+Up Arrow
};

// Removes at most one trailing '+'; empty text comes back empty.
std::u16string WithoutTrailingPlus(std::u16string text) {
    if (!text.empty() && text.back() == u'+') {
        text.pop_back();
    }
    return text;
}

}  // namespace

// Each enumerator has its own case; the empty span is returned only for a value outside the
// enumeration.
std::span<const MenuEntry> MenuEntries(AssignmentMenu menu) {
    switch (menu) {
        case AssignmentMenu::Main:
            return kMain;
        case AssignmentMenu::Dpi:
            return kDpi;
        case AssignmentMenu::DpiLock:
            return kDpiLock;
        case AssignmentMenu::Multimedia:
            return kMultimedia;
        case AssignmentMenu::Office:
            return kOffice;
        case AssignmentMenu::WindowManagement:
            return kWindowManagement;
    }
    return {};
}

// Linear scan returning the first match. The pointer refers to a static table and so stays valid
// for the whole run.
const MenuEntry* FindMenuEntry(AssignmentMenu menu, int number) {
    for (const MenuEntry& entry : MenuEntries(menu)) {
        if (entry.number == number) {
            return &entry;
        }
    }
    return nullptr;
}

std::u16string EntryLabel(const MenuEntry& entry, const LanguageTable& language) {
    // A fixed label takes precedence, so DPI-lock entries never consult the language table for
    // their level text.
    return entry.fixedLabel != nullptr ? std::u16string(entry.fixedLabel)
                                       : language.Text(entry.label);
}

std::u16string EntryAssignmentName(AssignmentMenu menu, const MenuEntry& entry,
                                   const LanguageTable& language) {
    // For the entry labelled "800" this yields language text 36 followed by "-800".
    if (menu == AssignmentMenu::DpiLock) {
        return language.Text(kTextDpiLock) + u"-" + EntryLabel(entry, language);
    }
    return EntryLabel(entry, language);
}

std::u16string FireKeyAssignmentName(const LanguageTable& language) {
    // The fire-key language text with one trailing "+" removed: a text "X+" is stored as "X".
    return WithoutTrailingPlus(language.Text(kTextFireKey));
}

FunctionCode FireKeyCode(std::uint8_t firstValue, std::uint8_t secondValue) {
    return MakeCode(C::FireKey, firstValue, secondValue);
}

std::u16string ShortcutAssignmentName(std::uint8_t modifiers, std::uint8_t vk) {
    return KeyCombinationText(modifiers, vk);
}

FunctionCode ShortcutCode(std::uint8_t modifiers, std::uint8_t vk) {
    // With vk 0 only modifiers were captured, so byte 2 is 0: modifiers kModCtrl | kModShift give
    // 0x70, 0x03, 0x00.
    return Keys(modifiers, vk == 0 ? 0 : VkToHidUsage(vk));
}

std::u16string ProgramLaunchAssignmentName(std::u16string_view path) {
    // Either separator counts, and the last one wins: "C:\\Tools\\app.exe" gives "app.exe", a path
    // without a separator is returned whole, and a path ending in a separator gives an empty name.
    const size_t slash = path.find_last_of(u"/\\");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string MacroSelectionAssignmentName(const LanguageTable& language,
                                            std::u16string_view macroName) {
    // Language text 190 followed by the macro's name, with no separator inserted.
    return language.Text(kTextMacroPrefix) + std::u16string(macroName);
}

}  // namespace tarvex
