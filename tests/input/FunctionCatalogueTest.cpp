/*
 * Checks the catalogue of assignable functions: the entries of each menu, the three-byte code each
 * assigning entry stores, and the names stored for functions chosen through dialogs. ExpectMenu
 * walks a menu's entries alongside a table of ExpectedEntry rows built with Gives and Opens. It
 * checks each entry against MenuEntries, FindMenuEntry, EntryLabel and EntryAssignmentName. Labels
 * are compared with TextNo numbers, so the expectations rely on NumberedLanguage giving "text"
 * plus the index for each language index. The fire-key, shortcut, program-launch and macro names
 * are tested as plain functions of their inputs, and a last test pins which byte patterns count as
 * a left click or a program launch.
 */
#include "input/FunctionCatalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "input/KeyTables.h"
#include "storage/LanguageTable.h"
#include "storage/Utf.h"
#include "support/InputPrinters.h"
#include "support/NumberedLanguage.h"

namespace tarvex {
namespace {

using test::NumberedLanguage;

using Action = MenuEntry::Action;

// Builds the text NumberedLanguage is expected to hold for a language index, e.g. TextNo(36) is
// u"text 36".
std::u16string TextNo(int index) {
    return u"text " + FromUtf8(std::to_string(index));
}

// Same byte-narrowing helper as in the assignment tests; values above 255 would wrap.
FunctionCode Code(int b0, int b1, int b2) {
    return FunctionCode{{static_cast<std::uint8_t>(b0), static_cast<std::uint8_t>(b1),
                         static_cast<std::uint8_t>(b2)}};
}

// What one entry of a menu is expected to be.
struct ExpectedEntry {
    int number;
    int label;  // language index
    Action action;
    FunctionCode code;                                    // for Assign
    AssignmentMenu submenu = AssignmentMenu::Main;        // for OpenSubmenu
    AssignmentDialog dialog = AssignmentDialog::FireKey;  // for OpenDialog
    // Stays false for every row in these tables except main-menu entry 19.
    bool needsTenthButton = false;
};

// An Assign row; submenu and dialog keep their defaults, which ExpectMenu does not read for
// Assign.
ExpectedEntry Gives(int number, int label, int b0, int b1, int b2) {
    return {number, label, Action::Assign, Code(b0, b1, b2)};
}
// Overload chosen by argument type; the code stays all zero because ExpectMenu reads it only for
// Assign.
ExpectedEntry Opens(int number, int label, AssignmentMenu submenu) {
    return {number, label, Action::OpenSubmenu, {}, submenu};
}
ExpectedEntry Opens(int number, int label, AssignmentDialog dialog) {
    return {number, label, Action::OpenDialog, {}, AssignmentMenu::Main, dialog};
}

// Checks a whole menu: its size, every entry in display order, the entry lookup by number,
// and that an assigning entry stores its label as the name.
void ExpectMenu(AssignmentMenu menu, const std::vector<ExpectedEntry>& expected) {
    const LanguageTable language = NumberedLanguage();
    // entries is taken by value. The address check below can only pass if MenuEntries returns a
    // non-owning view of storage that FindMenuEntry also points into; a returned container, even
    // by reference, would be copied here.
    const auto entries = MenuEntries(menu);
    // ASSERT stops the test here, since the loop below indexes entries by the expected count.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ExpectedEntry& want = expected[i];
        const MenuEntry& entry = entries[i];
        SCOPED_TRACE("entry " + std::to_string(want.number));
        EXPECT_EQ(entry.number, want.number);
        EXPECT_EQ(FindMenuEntry(menu, want.number), &entry);
        EXPECT_EQ(EntryLabel(entry, language), TextNo(want.label));
        // ASSERT, because the switch below reads fields that only mean something for the expected
        // action.
        ASSERT_EQ(entry.action, want.action);
        switch (want.action) {
            case Action::Assign:
                EXPECT_EQ(entry.code, want.code);
                // In these menus every assigning entry stores its own label as the name; DpiLock
                // stores something else and is tested on its own.
                EXPECT_EQ(EntryAssignmentName(menu, entry, language), TextNo(want.label));
                break;
            case Action::OpenSubmenu:
                EXPECT_EQ(entry.submenu, want.submenu);
                break;
            case Action::OpenDialog:
                EXPECT_EQ(entry.dialog, want.dialog);
                break;
        }
        EXPECT_EQ(entry.needsTenthButton, want.needsTenthButton);
    }
    // Entry numbers run from 1 with no gaps, so 0 and one past the count must both find nothing.
    EXPECT_EQ(FindMenuEntry(menu, 0), nullptr);
    EXPECT_EQ(FindMenuEntry(menu, static_cast<int>(expected.size()) + 1), nullptr);
}

TEST(FunctionCatalogueTest, MainMenu) {
    ExpectedEntry tenth = Gives(19, 43, 0x60, 0x01, 0x00);
    tenth.needsTenthButton = true;
    // Labels are language indices 20 to 43 but not in entry order: entry 15 uses 36, entry 16 uses
    // 39, and entries 17 and 18 use 37 and 38. Entry 8 stores FireKeyCode(50, 3) directly, and the
    // last entry stores the same bytes as kDisabledCode.
    ExpectMenu(AssignmentMenu::Main,
               {
                   Gives(1, 20, 0x10, 0x01, 0x00),
                   Gives(2, 21, 0x10, 0x02, 0x00),
                   Gives(3, 22, 0x10, 0x04, 0x00),
                   Gives(4, 23, 0x10, 0x10, 0x00),  // fifth button before the fourth
                   Gives(5, 24, 0x10, 0x08, 0x00),
                   Opens(6, 25, AssignmentMenu::Dpi),
                   Opens(7, 26, AssignmentDialog::FireKey),
                   Gives(8, 27, 0x30, 0x32, 0x03),
                   Opens(9, 28, AssignmentDialog::MacroSelection),
                   Opens(10, 29, AssignmentDialog::ShortcutCapture),
                   Opens(11, 30, AssignmentMenu::Multimedia),
                   Opens(12, 31, AssignmentMenu::Office),
                   Opens(13, 32, AssignmentMenu::WindowManagement),
                   Gives(14, 33, 0x60, 0x04, 0x00),
                   Opens(15, 36, AssignmentMenu::DpiLock),
                   Opens(16, 39, AssignmentDialog::ProgramLaunch),
                   Gives(17, 37, 0x60, 0x06, 0x00),
                   Gives(18, 38, 0x60, 0x07, 0x00),
                   tenth,
                   Gives(20, 34, 0x00, 0x00, 0x00),
               });
}

TEST(FunctionCatalogueTest, DpiMenu) {
    ExpectMenu(AssignmentMenu::Dpi, {
                                        Gives(1, 40, 0x40, 0x02, 0x00),
                                        Gives(2, 41, 0x40, 0x03, 0x00),
                                        Gives(3, 42, 0x40, 0x01, 0x00),
                                    });
}

// Per the test name, bytes 1 and 2 hold a 16-bit usage with the low byte first, e.g. entry 1's
// 0x83, 0x01 is usage 0x0183.
TEST(FunctionCatalogueTest, MultimediaMenuSendsConsumerUsagesLowByteFirst) {
    ExpectMenu(AssignmentMenu::Multimedia, {
                                               Gives(1, 45, 0x80, 0x83, 0x01),
                                               Gives(2, 46, 0x80, 0xB6, 0x00),
                                               Gives(3, 47, 0x80, 0xB5, 0x00),
                                               Gives(4, 48, 0x80, 0xB7, 0x00),
                                               Gives(5, 49, 0x80, 0xCD, 0x00),
                                               Gives(6, 50, 0x80, 0xE2, 0x00),
                                               Gives(7, 51, 0x80, 0xE9, 0x00),
                                               Gives(8, 52, 0x80, 0xEA, 0x00),
                                               Gives(9, 53, 0x80, 0x8A, 0x01),
                                               Gives(10, 54, 0x80, 0x92, 0x01),
                                           });
}

// Entries use the layout ShortcutCode produces: 0x70, the modifier byte, then the key's HID usage.
// Entry 1 equals ShortcutCode's result for Ctrl+C. Entry 8's usage 0x08 is VK 0x45 (E) through the
// A to Z row: 0x04 + 4.
TEST(FunctionCatalogueTest, OfficeMenu) {
    ExpectMenu(AssignmentMenu::Office, {
                                           Gives(1, 60, 0x70, 0x01, 0x06),
                                           Gives(2, 61, 0x70, 0x01, 0x19),
                                           Gives(3, 62, 0x70, 0x01, 0x1B),
                                           Gives(4, 63, 0x70, 0x01, 0x04),
                                           Gives(5, 64, 0x70, 0x01, 0x11),
                                           Gives(6, 65, 0x70, 0x01, 0x16),
                                           Gives(7, 66, 0x70, 0x01, 0x13),
                                           Gives(8, 67, 0x70, 0x08, 0x08),  // Win+E, not Ctrl
                                           Gives(9, 68, 0x70, 0x01, 0x1D),
                                       });
}

// Entry 2 is Alt (byte 1 0x04, as in the Alt+F13 shortcut case) with usage 0x3D, which the F1 to
// F12 row gives to F4: 0x3A + 3. Entries 5 and 6 end in the Down Arrow and Up Arrow usages 0x51
// and 0x52. Entry 1 uses the 0x80 layout of the multimedia menu.
TEST(FunctionCatalogueTest, WindowManagementMenu) {
    ExpectMenu(AssignmentMenu::WindowManagement, {
                                                     Gives(1, 75, 0x80, 0x94, 0x01),
                                                     Gives(2, 76, 0x70, 0x04, 0x3D),
                                                     Gives(3, 77, 0x70, 0x08, 0x07),
                                                     Gives(4, 78, 0x70, 0x08, 0x15),
                                                     Gives(5, 79, 0x70, 0x08, 0x51),
                                                     Gives(6, 80, 0x70, 0x08, 0x52),
                                                 });
}

// Eleven levels, each storing 0x50 with the level number in byte 1. Labels are fixed DPI texts,
// and the stored name joins language text 36, a dash and that label, e.g. level 7 stores "text
// 36-800".
TEST(FunctionCatalogueTest, DpiLockMenuHasFixedLabelsAndStoresText36DashLabel) {
    const LanguageTable language = NumberedLanguage();
    const char16_t* labels[] = {u"200", u"300", u"400",  u"500",  u"600", u"700",
                                u"800", u"900", u"1000", u"1100", u"1200"};
    const auto entries = MenuEntries(AssignmentMenu::DpiLock);
    ASSERT_EQ(entries.size(), 11u);
    for (int level = 1; level <= 11; ++level) {
        SCOPED_TRACE("entry " + std::to_string(level));
        const MenuEntry& entry = entries[static_cast<size_t>(level - 1)];
        const std::u16string label = labels[level - 1];
        EXPECT_EQ(entry.number, level);
        EXPECT_EQ(FindMenuEntry(AssignmentMenu::DpiLock, level), &entry);
        EXPECT_EQ(entry.action, Action::Assign);
        EXPECT_EQ(entry.code, Code(0x50, level, 0x00));
        // The label is fixed text, whatever the language file says.
        EXPECT_EQ(EntryLabel(entry, language), label);
        // An empty LanguageTable must give the same label, which shows the text does not come from
        // the language.
        EXPECT_EQ(EntryLabel(entry, LanguageTable{}), label);
        EXPECT_EQ(EntryAssignmentName(AssignmentMenu::DpiLock, entry, language),
                  TextNo(36) + u"-" + label);
    }
    EXPECT_EQ(FindMenuEntry(AssignmentMenu::DpiLock, 12), nullptr);

    // The two the tests of the menu code name: 800 and the last level.
    const MenuEntry* entry800 = FindMenuEntry(AssignmentMenu::DpiLock, 7);
    ASSERT_NE(entry800, nullptr);
    EXPECT_EQ(entry800->code, Code(0x50, 0x07, 0x00));
    EXPECT_EQ(EntryAssignmentName(AssignmentMenu::DpiLock, *entry800, language), u"text 36-800");
    const MenuEntry* entry1200 = FindMenuEntry(AssignmentMenu::DpiLock, 11);
    ASSERT_NE(entry1200, nullptr);
    // Level 11 lands in byte 1 as 0x0B.
    EXPECT_EQ(entry1200->code, Code(0x50, 0x0B, 0x00));
}

// FireKeyAssignmentName reads the fire-key text from the language and strips at most one trailing
// '+'. "Fire++" keeps one plus, a leading '+' stays, and "+" or an empty text both give an empty
// name.
TEST(FunctionCatalogueTest, FireKeyNameDropsExactlyOneTrailingPlus) {
    const struct {
        const char16_t* text26;
        const char16_t* name;
    } cases[] = {
        {u"Fire key+", u"Fire key"},
        {u"Fire key", u"Fire key"},
        {u"Fire++", u"Fire+"},
        {u"+Fire", u"+Fire"},
        {u"+", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text26));
        // A fresh table per case, holding only the fire-key text, so no case sees another's text.
        LanguageTable language;
        language.SetText(kTextFireKey, c.text26);
        EXPECT_EQ(FireKeyAssignmentName(language), c.name);
    }
    // FireKeyCode puts 0x30 first, then its two arguments as bytes: 50 becomes 0x32, 255 becomes
    // 0xFF.
    EXPECT_EQ(FireKeyCode(50, 3), Code(0x30, 0x32, 0x03));
    EXPECT_EQ(FireKeyCode(5, 255), Code(0x30, 0x05, 0xFF));
}

// The names follow KeyCombinationText's format, and the codes are 0x70, the modifier bits (0x01
// for Ctrl, 0x05 for Ctrl with Alt), then VkToHidUsage of the key. For example, Del (VK 0x2E) is
// third in the row starting at 0x2C, so its usage is 0x4C. F13 (0x7C) lies past F12's 0x7B, so it
// has a name but usage 0.
TEST(FunctionCatalogueTest, ShortcutNameAndCodeFromTheCapturedKeys) {
    const struct {
        int modifiers;
        int vk;
        const char16_t* name;
        FunctionCode code;
    } cases[] = {
        {kModCtrl, 0x43, u"Ctrl+C", Code(0x70, 0x01, 0x06)},
        {kModCtrl | kModAlt, 0x2E, u"Ctrl+Alt+Del", Code(0x70, 0x05, 0x4C)},
        {kModCtrl | kModShift, 0x00, u"Ctrl+Shift", Code(0x70, 0x03, 0x00)},
        {kModWin | kModShift, 0x25, u"Shift+Win+Left Arrow", Code(0x70, 0x0A, 0x50)},
        {0, 0xDC, u"\\", Code(0x70, 0x00, 0x31)},
        // F13 has a name but no usage: the key byte is 0.
        {kModAlt, 0x7C, u"Alt+F13", Code(0x70, 0x04, 0x00)},
        // The modifier keys' own codes translate like any other key.
        {0, 0xA5, u"Alt_R", Code(0x70, 0x00, 0xE6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        EXPECT_EQ(ShortcutAssignmentName(static_cast<std::uint8_t>(c.modifiers),
                                         static_cast<std::uint8_t>(c.vk)),
                  c.name);
        EXPECT_EQ(
            ShortcutCode(static_cast<std::uint8_t>(c.modifiers), static_cast<std::uint8_t>(c.vk)),
            c.code);
    }
}

// The name is the text after the last '/' or '\\', whichever comes later, so mixed separators
// work. A trailing separator leaves an empty name, and characters outside ASCII pass through
// unchanged.
TEST(FunctionCatalogueTest, ProgramLaunchStoresTheFileNameWithoutFolders) {
    const struct {
        const char16_t* path;
        const char16_t* name;
    } cases[] = {
        {u"/usr/bin/firefox", u"firefox"},
        {u"C:\\Program Files\\Tools\\tool.exe", u"tool.exe"},
        {u"/home/user/My Apps\\odd/run me.sh", u"run me.sh"},
        {u"D:/games\\start.bat", u"start.bat"},
        {u"plain.exe", u"plain.exe"},
        {u"/opt/app/", u""},
        {u"", u""},
        {u"/ü/文件.exe", u"文件.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        EXPECT_EQ(ProgramLaunchAssignmentName(c.path), c.name);
    }
    EXPECT_EQ(kProgramLaunchCode, Code(0x60, 0x05, 0x00));
    EXPECT_TRUE(kProgramLaunchCode.IsProgramLaunch());
}

// Text 190 is joined to the macro name with no separator; an empty name leaves text 190 alone.
TEST(FunctionCatalogueTest, MacroSelectionStoresText190AndTheMacroName) {
    const LanguageTable language = NumberedLanguage();
    EXPECT_EQ(MacroSelectionAssignmentName(language, u"Combo 1"), u"text 190Combo 1");
    EXPECT_EQ(MacroSelectionAssignmentName(language, u""), u"text 190");
    EXPECT_EQ(kMacroSelectionCode, Code(0x90, 0x00, 0x00));
}

// The cases expect IsLeftClick to need 0x10, 0x01 in the first two bytes whatever byte 2 holds, so
// 0x10, 0x03 or another first byte fails. IsProgramLaunch is expected true for 0x60, 0x05 but not
// for its neighbours 0x60, 0x04 and 0x50, 0x05.
TEST(FunctionCodeTest, LeftClickAndProgramLaunchAreRecognisedByTheirBytes) {
    const struct {
        FunctionCode code;
        bool leftClick;
        bool programLaunch;
    } cases[] = {
        {Code(0x10, 0x01, 0x00), true, false},
        {Code(0x10, 0x01, 0x05), true, false},   // byte 2 plays no part
        {Code(0x10, 0x03, 0x00), false, false},  // left and right together is no left click
        {Code(0x10, 0x02, 0x00), false, false},
        {Code(0x00, 0x01, 0x00), false, false},
        {Code(0x30, 0x01, 0x00), false, false},
        {Code(0x60, 0x05, 0x00), false, true},
        {Code(0x60, 0x04, 0x00), false, false},
        {Code(0x50, 0x05, 0x00), false, false},
    };
    for (const auto& c : cases) {
        // std::to_string prints each byte in decimal, so the trace for 0x10, 0x01, 0x00 reads "16
        // 1 0".
        SCOPED_TRACE(std::to_string(c.code[0]) + " " + std::to_string(c.code[1]) + " " +
                     std::to_string(c.code[2]));
        EXPECT_EQ(c.code.IsLeftClick(), c.leftClick);
        EXPECT_EQ(c.code.IsProgramLaunch(), c.programLaunch);
    }
    EXPECT_EQ(kLeftClickCode, Code(0x10, 0x01, 0x00));
    EXPECT_EQ(kDisabledCode, Code(0x00, 0x00, 0x00));
}

}  // namespace
}  // namespace tarvex
