#pragma once

// The main window's message, control and timer numbers. They are the numbers the controls
// report under and the mouse's follow-ups name, so they never change.
namespace tarvex::app {

// Window messages.
constexpr int kMsgShowRequest = 2999;  // a second copy of the program asks to be shown
constexpr int kMsgTray = 1056;         // the tray icon's notification
constexpr int kMsgOsd = 1067;          // the mouse changed something by itself (wParam 1)
constexpr int kMsgTrayShow = 2075;     // tray menu: show
constexpr int kMsgTrayExit = 2076;     // tray menu: exit
constexpr int kTrayIconId = 128;

// Main-window commands.
constexpr int kMsgCloseWindow = 2001;
constexpr int kMsgMinimise = 2002;
constexpr int kMsgMinimiseAlt = 2048;
constexpr int kMsgMouseSettings = 3330;
constexpr int kMsgWebLink = 3503;
constexpr int kMsgFactoryReset = 2045;
constexpr int kMsgPairing = 2054;
constexpr int kMsgFirmware = 2055;
constexpr int kMsgWriteProfile = 2047;
constexpr int kMsgWriteProfileAlt1 = 2030;  // also the acceleration check of the pointer panel
constexpr int kMsgWriteProfileAlt2 = 2046;
constexpr int kMsgProfileList = 3502;
constexpr int kMsgProfileListResult = 1125;
constexpr int kMsgMacroManager = 2062;

// Accordion headers, top to bottom, and their panel lists.
constexpr int kHeaderDpi = 3001;
constexpr int kHeaderLighting = 3002;
constexpr int kHeaderPointer = 3003;
constexpr int kHeaderRate = 3004;
constexpr int kHeaderLiftOff = 3011;
constexpr int kHeaderDebounce = 3012;
constexpr int kHeaderPairing = 3013;
constexpr int kHeaderSensor = 3014;
constexpr int kHeaderFirmware = 3015;
constexpr int kListDpi = 1;
constexpr int kListLighting = 2;
constexpr int kListPointer = 3;
constexpr int kListRate = 4;
constexpr int kListLiftOff = 5;
constexpr int kListDebounce = 6;
constexpr int kListPairing = 7;
constexpr int kListSensor = 8;
constexpr int kListFirmware = 9;

// Centre and left-column controls the window itself drives.
constexpr int kCtlMousePicture = 3400;
constexpr int kCtlBatteryPercent = 3405;
constexpr int kCtlBattery = 3406;
constexpr int kCtlSleepText = 3407;
constexpr int kCtlOfflineNotice = 3024;
constexpr int kCtlVersionText = 3021;
constexpr int kCtlProfileCombo = 3100;
constexpr int kCtlFirstButtonCombo = 2013;  // 2013 .. 2022: buttons 1 to 10
constexpr int kCtlTenthButtonCombo = 2022;
constexpr int kCtlFirstProfileTab = 2049;  // 2049 .. 2053
constexpr int kCtlAddProfile = 2071;

// Timers.
constexpr int kTimerColourClickFirst = 1;  // 1 .. 8: lighting colour k waits for a double click
constexpr int kTimerButtonAttention = 20;
constexpr int kTimerApply = 30;
constexpr int kTimerOsd = 50;
constexpr int kTimerProfileAction = 60;
constexpr int kTimerSave = 70;
constexpr int kTimerLink = 80;
constexpr int kTimerBattery = 110;
constexpr int kTimerBleRescan = 120;

constexpr int kApplyDelayMs = 20;
constexpr int kSaveDelayMs = 10000;

// The main window in layout units.
constexpr int kMainWidth = 1127;
constexpr int kMainHeight = 740;

// Write-pending flags: which group of settings the next write sends.
constexpr int kFlagButtons = 0;
constexpr int kFlagPerformance = 1;  // DPI, polling rate, lift-off, debounce, lighting
constexpr int kFlagPower = 2;
constexpr int kFlagMotionWakeup = 3;
constexpr int kFlagSensorOptions = 4;
constexpr int kFlagStoredOnly = 5;  // kept in the profile, never sent

// Language texts the window's notices share.
constexpr int kTextAttentionTitle = 150;
constexpr int kTextButtonRestored = 151;
constexpr int kTextNoMouseFound = 155;
constexpr int kTextMouseUnreachable = 156;
constexpr int kTextNotAcknowledged = 312;  // a write the mouse did not wholly confirm
constexpr int kTextApplying = 146;

// Text colours.
constexpr unsigned kLabelColour = 0x00B4B4B4;

}  // namespace tarvex::app
