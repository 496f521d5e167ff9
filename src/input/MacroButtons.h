#pragma once

#include <cstdint>
#include <vector>

#include "model/ProfileImage.h"

namespace tarvex {

class LanguageTable;
class MacroLibrary;

// True when any button of the profile holds a macro (code byte 0 = 0x90).
bool AnyMacroButton(const ProfileImage& profile);

// Before every write of the profile: numbers the library macros the macro buttons use as the
// mouse's macro slots (1 upwards in button order; buttons with the same macro share a slot),
// and gives each button its code 90, loop type << 4 | slot, loop count (loop type 2) or 0.
// A button whose macro is not in the library becomes Disabled (language text 34, 00 00 00),
// keeping its macro copy. When the library changed since the last pass (the manager was
// opened), the buttons' macro copies are refreshed from it; the flag is then cleared.
void ResolveMacroButtons(ProfileImage& profile, MacroLibrary& library,
                         const LanguageTable& language);

// One macro button's stream for the mouse.
struct ButtonMacroStream {
    int button = 0;
    std::uint8_t slot = 0;                // code byte 1 & 0x0F
    std::uint8_t commandActionCount = 0;  // the stream is three bytes per command action
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const ButtonMacroStream&, const ButtonMacroStream&) = default;
};

// The streams of every macro button, in button order, each from the button's own copy.
std::vector<ButtonMacroStream> BuildMacroStreams(const ProfileImage& profile);

}  // namespace tarvex
