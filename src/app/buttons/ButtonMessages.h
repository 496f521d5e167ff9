#pragma once

#include <string>

#include "input/FunctionCode.h"

// The messages between the ten button controls, the assignment menus, the assignment dialogs
// and the main window. The numbers are the ones the controls and popups report under.
namespace tarvex::app {

// Every button control reports under this message: lParam 2 clicked (open the main menu),
// 4 pointer entered, 5 pointer left; wParam is the control's identity.
constexpr int kMsgButtonCombo = 1028;

// The main menu.
constexpr int kMsgMenuChoice = 1027;     // lParam: const MenuResult*; wParam 0: raise submenus
constexpr int kMsgMenuLostFocus = 1029;  // lost activation (lParam: the popup's kind)
constexpr int kMsgCloseSubmenus = 1033;  // pointer on an entry without a submenu

// Submenus: open (sent by the main menu), result, lost activation.
constexpr int kMsgDpiMenuOpen = 1040, kMsgDpiMenuResult = 1041, kMsgDpiMenuLost = 1042;
constexpr int kMsgDpiLockMenuOpen = 1154, kMsgDpiLockMenuResult = 1155, kMsgDpiLockMenuLost = 1156;
constexpr int kMsgWindowsMenuOpen = 1157, kMsgWindowsMenuResult = 1158, kMsgWindowsMenuLost = 1159;
constexpr int kMsgOfficeMenuOpen = 1160, kMsgOfficeMenuResult = 1161, kMsgOfficeMenuLost = 1162;
constexpr int kMsgMediaMenuOpen = 1043, kMsgMediaMenuResult = 1044, kMsgMediaMenuLost = 1045;

// Dialog entries: the menu's request, then the window's own message that runs the dialog.
constexpr int kMsgFireKeyEntry = 1062, kMsgRunFireKeyDlg = 1061;
constexpr int kMsgMacroEntry = 1065, kMsgRunMacroSelectDlg = 1064;
constexpr int kMsgShortcutEntry = 1035, kMsgRunShortcutDlg = 1034;
constexpr int kMsgLaunchEntry = 1037, kMsgRunQuickLaunchDlg = 1038;

// Dialog results.
constexpr int kMsgFireKeyResult = 1063;   // lParam: const MenuResult*
constexpr int kMsgShortcutResult = 1036;  // lParam: const MenuResult*
constexpr int kMsgMacroSelected = 1066;   // the library's selected location names the macro
constexpr int kMsgLaunchResult = 1039;    // wParam: const std::u16string* path; lParam: MenuResult*

// What a menu entry or a dialog hands to the main window: the name the button shows and the
// three code bytes.
struct MenuResult {
    std::u16string name;
    FunctionCode code;
};

}  // namespace tarvex::app
