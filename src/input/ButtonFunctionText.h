#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "input/ButtonAssignment.h"

namespace tarvex {

class LanguageTable;
class MacroLibrary;

// The words the command line names a button function with:
//   a menu entry's name, as the menus show it or as the button then shows it ("Right Click",
//   "Volume Up", "DPI Lock-800"; any case);
//   code:XXYYZZ         the three code bytes in hexadecimal;
//   fire-key:RATE,COUNT the fire key with its two values (RATE 5 to 255, COUNT 0 to 255);
//   shortcut:KEYS       modifiers and a key joined by "+" ("ctrl+shift+a", "alt+f4", "win");
//   macro:NAME          the library's macro of that name;
//   launch:PATH         starting the program at PATH.
// The result is the assignment the menus and dialogs would make, or one line saying why the
// text names none.
std::variant<ButtonChoice, std::string> ParseButtonFunction(std::string_view text,
                                                            const LanguageTable& language,
                                                            const MacroLibrary& library);

// The three code bytes as the command line writes them: "code:XXYYZZ".
std::string CodeText(const FunctionCode& code);

}  // namespace tarvex
