#pragma once

// Readable failure output for button and macro values: codes and actions as hexadecimal bytes,
// macros with their fields and any slot past the count that is not empty.

#include <iomanip>
#include <ostream>

#include "input/FunctionCode.h"
#include "input/Macro.h"
#include "model/ProfileImage.h"
#include "storage/Utf.h"

namespace tarvex {

template <size_t N>
void PrintBytes(const std::array<std::uint8_t, N>& bytes, std::ostream* os) {
    *os << std::hex << std::uppercase << std::setfill('0');
    for (size_t i = 0; i < N; ++i) {
        *os << (i == 0 ? "" : " ") << std::setw(2) << static_cast<int>(bytes[i]);
    }
    *os << std::dec;
}

inline void PrintTo(const FunctionCode& code, std::ostream* os) {
    PrintBytes(code.bytes, os);
}

inline void PrintTo(const MacroAction& action, std::ostream* os) {
    PrintBytes(action.bytes, os);
}

inline void PrintTo(const Macro& macro, std::ostream* os) {
    *os << "{name \"" << ToUtf8(macro.name) << "\", identity " << macro.MacroKeyIndex
        << ", loop type " << int{macro.MacroKeyLoopType} << ", loop count "
        << int{macro.MacroKeyLoopNum} << ", commands " << int{macro.MacroCommandActionNum} << ", "
        << macro.MacroActionNum << " actions:";
    for (size_t i = 0; i < macro.actions.size(); ++i) {
        if (i < macro.MacroActionNum || macro.actions[i] != MacroAction{}) {
            *os << (i < macro.MacroActionNum ? " [" : " stale [") << i << "] ";
            PrintTo(macro.actions[i], os);
        }
    }
    *os << "}";
}

inline void PrintTo(const KeyAssignment& key, std::ostream* os) {
    *os << "{name \"" << ToUtf8(key.name) << "\", URL \"" << ToUtf8(key.URL) << "\", code ";
    PrintTo(key.value, os);
    *os << ", MacroKeyIndex " << key.MacroKeyIndex << ", macro ";
    PrintTo(key.macro, os);
    *os << "}";
}

// Button tests only change buttons, so a profile prints as its buttons.
inline void PrintTo(const ProfileImage& image, std::ostream* os) {
    for (size_t k = 0; k < image.keys.size(); ++k) {
        *os << "\n  button " << k << ": ";
        PrintTo(image.keys[k], os);
    }
}

}  // namespace tarvex
