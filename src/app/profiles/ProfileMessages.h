#pragma once

// The messages, controls, popup slots and texts of the profile list, its context menu and the
// profile dialogs. The numbers are the ones the controls and popups report under.
namespace tarvex::app {

// The profile list: opened by the profile list button 3502 (the shown profiles in their order)
// or by the hidden profile combo 3100, which reports under 1124 (all five slots in slot order).
// Both lists report to 1125 with their opener as wParam and lose activation with 1126.
constexpr int kMsgProfileComboOpen = 1124;
constexpr int kMsgProfileListLost = 1126;

// The context menu of a name row: a choice reports 1164 with the slot's tab (2049 + slot) as
// wParam and the action (0 import, 1 export, 2 rename, 3 remove) as lParam; it loses
// activation with 1165.
constexpr int kMsgProfileMenuChoice = 1164;
constexpr int kMsgProfileMenuLost = 1165;

// The hidden profile controls: one tab per slot (2049 + slot: a click selects it, a context
// click opens its menu) and the four tool buttons.
constexpr int kCtlRenameProfile = 2068;
constexpr int kCtlExportProfile = 2069;
constexpr int kCtlImportProfile = 2070;

// Popup slots of the main window: the list shares nothing; the context menu takes the slot no
// other menu of the window uses.
constexpr int kPopupSlotProfileList = 1;
constexpr int kPopupSlotProfileMenu = 2;

// Language texts.
constexpr int kTextProfileImport = 90;  // 90 to 93: the context menu's four rows
constexpr int kTextAddPrompt = 141;
constexpr int kTextImportTitle = 142;
constexpr int kTextExportTitle = 143;
constexpr int kTextRenamePrompt = 144;
constexpr int kTextTooManyProfiles = 145;
constexpr int kTextEmptyName = 147;
constexpr int kTextRemoveCurrent = 152;
constexpr int kTextProfileNotImported = 360;  // the reason follows on its own line
constexpr int kTextProfileNotExported = 361;  // the reason follows on its own line

}  // namespace tarvex::app
