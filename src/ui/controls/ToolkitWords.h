#pragma once

#include <cstdint>

// The two marks that every window shares: which radio buttons are selected and which DPI level
// buttons are filled. They are plain words on the window thread; page code sets them when it
// refreshes and the buttons change them when they are clicked.
namespace tarvex::ui {

// The DPI level buttons are numbered from here, one per level.
constexpr int kMsgDpiLevelFirst = 3290;
constexpr int kDpiLevelCount = 8;

// Radio selection: one bit per radio button number, grouped so that selecting one button of a
// group clears the others of that group only.
std::uint32_t RadioSelectionWord();
void SetRadioSelectionWord(std::uint32_t word);
// The bit of a radio button number, 0 for a number no group knows.
std::uint32_t RadioBit(int messageId);
// Every bit of the number's group, 0 for a number no group knows.
std::uint32_t RadioGroupBits(int messageId);
bool IsRadioSelected(int messageId);
// Clears the group's bits and sets the number's own; a number no group knows changes nothing.
void SelectRadio(int messageId);

// DPI fill: bit i set means level button kMsgDpiLevelFirst + i is drawn filled. Only the low
// byte is used.
std::uint32_t DpiFillWord();
void SetDpiFillWord(std::uint32_t word);
// The level (0 to 7) of a level button number, -1 for any other number.
int DpiLevelOf(int messageId);
bool IsDpiLevelFilled(int messageId);
// Fills the levels up to and including the button's own (the low byte becomes 2^(i+1) - 1),
// keeping the other bits; any other number changes nothing.
void FillDpiLevelsThrough(int messageId);

}  // namespace tarvex::ui
