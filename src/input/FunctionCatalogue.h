#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "input/FunctionCode.h"

namespace tarvex {

class LanguageTable;

// The menus the button assignment offers.
enum class AssignmentMenu { Main, Dpi, DpiLock, Multimedia, Office, WindowManagement };

// The dialogs that make a code of their own.
enum class AssignmentDialog { FireKey, MacroSelection, ShortcutCapture, ProgramLaunch };

// One entry of an assignment menu: what it shows and what choosing it does.
struct MenuEntry {
    enum class Action { Assign, OpenSubmenu, OpenDialog };

    int number;                  // 1 to n, the entry's place in its menu
    int label;                   // language text index; -1 when fixedLabel is the label
    const char16_t* fixedLabel;  // the DPI-lock levels' fixed labels, else nullptr
    Action action;
    FunctionCode code;              // what Assign stores
    AssignmentMenu submenu;         // what OpenSubmenu opens
    AssignmentDialog dialog;        // what OpenDialog opens
    bool needsTenthButton = false;  // offered only while the mouse reports a tenth button
};

// The entries of a menu, in display order, with every code the program can produce from it.
std::span<const MenuEntry> MenuEntries(AssignmentMenu menu);

// Entry `number` of a menu; nullptr when the menu has no such entry.
const MenuEntry* FindMenuEntry(AssignmentMenu menu, int number);

// What the entry shows.
std::u16string EntryLabel(const MenuEntry& entry, const LanguageTable& language);

// The name a chosen entry stores with its code: its label, except on the DPI-lock menu, whose
// entries store language text 36, "-" and the label ("...-800").
std::u16string EntryAssignmentName(AssignmentMenu menu, const MenuEntry& entry,
                                   const LanguageTable& language);

// Names and codes the dialogs make.
std::u16string FireKeyAssignmentName(const LanguageTable& language);
FunctionCode FireKeyCode(std::uint8_t firstValue, std::uint8_t secondValue);
std::u16string ShortcutAssignmentName(std::uint8_t modifiers, std::uint8_t vk);
FunctionCode ShortcutCode(std::uint8_t modifiers, std::uint8_t vk);
// The chosen program's file name without its folder ('/' and '\' both separate folders).
std::u16string ProgramLaunchAssignmentName(std::u16string_view path);
constexpr FunctionCode kProgramLaunchCode =
    MakeCode(FunctionClass::SpecialFunction, kSpecialProgramLaunch);
std::u16string MacroSelectionAssignmentName(const LanguageTable& language,
                                            std::u16string_view macroName);
// Bytes 1 and 2 are filled when the macro buttons are resolved before a write.
constexpr FunctionCode kMacroSelectionCode = MakeCode(FunctionClass::MacroFunction);

// Language texts the catalogue and the left-click guard use.
constexpr int kTextLeftClick = 20;
constexpr int kTextFireKey = 26;
constexpr int kTextDisabled = 34;
constexpr int kTextDpiLock = 36;
constexpr int kTextMacroPrefix = 190;
constexpr int kTextAttentionTitle = 150;
constexpr int kTextNeedsLeftClick = 151;

}  // namespace tarvex
