#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/MacroAction.h"

namespace tarvex {

// One macro: a name, its identity in the macro library and up to 250 actions.
struct Macro {
    static constexpr std::uint32_t kMaxActions = 250;
    static constexpr std::uint8_t kMaxCommandActions = 125;
    // Loop types the manager offers; only type 2 uses the loop count.
    static constexpr std::uint8_t kLoopCounted = 2;

    std::u16string name;
    std::uint32_t MacroKeyIndex = 0;   // identity in the library; 0 for none
    std::uint32_t MacroActionNum = 0;  // valid actions, 0 to 250
    std::array<MacroAction, kMaxActions> actions{};
    std::uint8_t MacroKeyLoopType = kLoopCounted;
    std::uint8_t MacroKeyLoopNum = 1;
    std::uint8_t MacroCommandActionNum = 0;  // kept by the editors; sizes the device stream

    friend bool operator==(const Macro&, const Macro&) = default;

    // Action i; an index of 250 or more reads action 0.
    const MacroAction& GetAction(std::uint32_t index) const;
    // Refused (false) for an index above 249.
    bool SetAction(std::uint32_t index, const MacroAction& action);
    // Inserts before position `index` (past the end appends); refused when the macro is full.
    bool InsertAction(std::uint32_t index, const MacroAction& action);
    // Removes action `index`; refused when there is no such action.
    bool DeleteAction(std::uint32_t index);
    // Becomes a copy of `source`: name, identity, loop settings, command-action count and every
    // action of the source.
    void CopyFrom(const Macro& source);
};

// The number of command actions (everything that is not a delay) among the valid actions,
// at most 125: what the editors keep in MacroCommandActionNum.
std::uint8_t CountCommandActions(const Macro& macro);

// The "AllAction" text of the files: all 250 slots, each "%.2X%.2X%.2X%.2X" of bytes 0 to 3,
// 2000 digits whatever the action count.
constexpr size_t kAllActionDigits = Macro::kMaxActions * 8;
void AppendAllActions(std::u16string& out, const Macro& macro);
// Fills all 250 slots from exactly 2000 digits (the caller checks the length); slot s takes its
// bytes from the pairs at 8s, 8s+2, 8s+4 and 8s+6.
void ParseAllActions(std::u16string_view digits, Macro& macro);

}  // namespace tarvex
