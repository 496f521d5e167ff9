#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input/FunctionCode.h"
#include "model/ProfileImage.h"

namespace tarvex {

class LanguageTable;
struct Macro;

// The main window's button controls, one per mouse button: identity 2013 + button index.
constexpr int kFirstButtonControl = 2013;
constexpr int kLastButtonControl = 2022;

// The button a control stands for; -1 for any other identity (2023 to 2026 store nothing).
int ButtonOfControl(int control);

// Stores one assignment into the current profile: name, URL and code replace the button's;
// its macro copy is emptied and, when `macro` is given, becomes a copy of it, with
// MacroKeyIndex set to its identity. Returns false (and stores nothing) for an identity that
// is no button control.
bool AssignButtonFunction(ProfileImage& current, int control, std::u16string name,
                          FunctionCode code, const Macro* macro, std::u16string url);

// What the window does after an assignment made through a menu or dialog.
enum class LeftClickGuard {
    // A button still holds the left click: set write-pending flag 0 and start the apply timer.
    ApplyProfile,
    // No button held the left click, so the control's button was put back on it (its caption
    // becomes language text 20). Nothing goes to the mouse; about 100 ms later the attention
    // dialog says why (title text 150, message text 151).
    RestoredLeftClick,
};

// Keeps at least one button on the left click (10 01 00 exactly); run after every assignment.
LeftClickGuard EnsureLeftClick(ProfileImage& current, int control, const LanguageTable& language);

// One assignment as a menu entry, a dialog or the command line makes it.
struct ButtonChoice {
    std::u16string name;
    FunctionCode code;
    const Macro* macro = nullptr;  // the library's macro for a macro function, else none
    std::u16string url;            // the program path of a program launch, else empty
};

// What every way of assigning a button does: AssignButtonFunction, then EnsureLeftClick. The
// window and tarvexctl share it, so that the guard can never be skipped.
LeftClickGuard SetButtonFunction(ProfileImage& current, int control, const ButtonChoice& choice,
                                 const LanguageTable& language);

}  // namespace tarvex
