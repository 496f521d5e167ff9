#pragma once

#include <cstdint>

// The macro manager's control numbers, its menus' messages and the language texts it shows.
// The numbers are the ones its controls and popups report under, so they never change.
namespace tarvex::app {

// Controls of the manager.
constexpr int kIdMacroListCaption = 2025;  // "Macros" over the tree, and the title strip
constexpr int kIdActionCaption = 2026;     // "Actions" over the list, and the insert caption
constexpr int kIdRecordDelaysCaption = 2027;
constexpr int kIdLoopOnceCaption = 2028;   // beside radio 2031
constexpr int kIdLoopHeldCaption = 2029;   // beside radio 2032
constexpr int kIdLoopCountCaption = 2030;  // beside radio 2033
constexpr int kIdTreeScrollBar = 2021;
constexpr int kIdActionScrollBar = 2022;
constexpr int kIdRecordDelays = 2017;  // check box: record the time between keys
constexpr int kIdRecord = 2018;        // check button: recording on or off
constexpr int kIdLoopOnce = 2031;      // radio: loop type 1
constexpr int kIdLoopHeld = 2032;      // radio: loop type 4
constexpr int kIdLoopCounted = 2033;   // radio: loop type 2, with the count box
constexpr int kIdLoopCount = 2034;     // edit box of the loop count
constexpr int kIdInsertCombo = 2035;   // opens the insert menu
constexpr int kIdNewMacro = 2012;
constexpr int kIdDeleteItem = 2013;
constexpr int kIdEditAction = 2023;
constexpr int kIdDeleteAction = 2024;
// 2010 and 2011 (OK and cancel) are drawn but do nothing: closing is the close button's.

// The insert menu: the combo's message (lParam 2 opens it), the choice, the lost activation.
constexpr int kMsgInsertCombo = 1166;
constexpr int kMsgInsertChoice = 1167;  // lParam: const int* insert command (0 to 8)
constexpr int kMsgInsertMenuLost = 1168;
// The list menu of the tree's context click: the choice and the lost activation.
constexpr int kMsgListChoice = 1169;  // lParam: const int* list command (0 to 7)
constexpr int kMsgListMenuLost = 1170;
// Popup kinds: each kind tells its owner of the lost activation with its own message.
constexpr int kKindInsertMenu = 14;
constexpr int kKindListMenu = 15;

// What the tree's selection is, for the list menu.
enum class MacroItemKind { Nothing = 0, Macro = 1, Folder = 2 };

// The loop types: played once, repeated while the button is held, played `count` times.
constexpr std::uint8_t kLoopTypeOnce = 1;
constexpr std::uint8_t kLoopTypeHeld = 4;
constexpr std::uint8_t kLoopTypeCounted = 2;
constexpr int kLoopCountMin = 1;
constexpr int kLoopCountMax = 255;

// Language texts of the manager.
constexpr int kTextManagerTitle = 8;  // the main window's button that opens the manager
constexpr int kTextMacros = 191;
constexpr int kTextActions = 192;
constexpr int kTextRecordDelays = 193;
constexpr int kTextLoopOnce = 194;
constexpr int kTextLoopHeld = 195;
constexpr int kTextLoopCounted = 196;
constexpr int kTextInsertAction = 197;
constexpr int kTextRecord = 198;
constexpr int kTextStop = 199;
constexpr int kTextNew = 200;
constexpr int kTextEdit = 201;
constexpr int kTextDelete = 202;
constexpr int kTextOk = 203;
constexpr int kTextCancel = 204;
constexpr int kTextDigitsOnly = 175;
constexpr int kTextConfirmDelete = 232;
// The list commands' refusals, as the library's commands name them.
constexpr int kTextNameTaken = 241;
constexpr int kTextNameEmpty = 242;
constexpr int kTextUsedByAButton = 257;
constexpr int kTextSelectItemFirst = 233;
constexpr int kTextChooseAMacro = 234;
constexpr int kTextMacroFull = 235;
constexpr int kTextSelectMacroFirst = 236;
constexpr int kTextNoRoomForAction = 237;
constexpr int kTextExportMacroTitle = 253;
constexpr int kTextImportMacroTitle = 254;
constexpr int kTextExportLibraryTitle = 255;
constexpr int kTextImportMacrosTitle = 256;
constexpr int kTextMacroFileNotRead = 317;   // "could not be read:", the file follows
constexpr int kTextMacroFileNotSaved = 318;  // "could not be saved:", the file follows
// The list menu's labels run from here, one per command (245 to 252).
constexpr int kTextFirstListCommand = 245;
// The insert menu's labels: the three clicks, then the delay, the key and the four movements.
constexpr int kInsertMenuTexts[] = {20, 21, 22, 205, 206, 207, 208, 209, 210};

}  // namespace tarvex::app
