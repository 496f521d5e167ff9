#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "input/MacroAction.h"

namespace tarvex {

// One macro: a name, its identity in the macro library and up to 250 actions.
struct Macro {
    static constexpr std::uint32_t kMaxActions = 250;

    std::u16string name;
    std::uint32_t MacroKeyIndex = 0;   // identity in the library; 0 for none
    std::uint32_t MacroActionNum = 0;  // valid actions, 0 to 250
    std::array<MacroAction, kMaxActions> actions{};
    std::uint8_t MacroKeyLoopType = 2;
    std::uint8_t MacroKeyLoopNum = 1;
    std::uint8_t MacroCommandActionNum = 0;

    friend bool operator==(const Macro&, const Macro&) = default;
};

}  // namespace tarvex
