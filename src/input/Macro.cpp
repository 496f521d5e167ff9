/*
 * Edits a macro's 250 action slots, of which the first MacroActionNum are valid and packed from
 * slot 0. It also copies macros, counts command actions and converts all 250 slots to and from the
 * files' hex text. Insert and delete shift the later slots so the valid actions stay packed.
 * CopyFrom blanks every slot and then rebuilds the copy through InsertAction.
 */
#include "input/Macro.h"

#include <algorithm>

#include "storage/TextFormat.h"

namespace tarvex {

const MacroAction& Macro::GetAction(std::uint32_t index) const {
    return actions[index < kMaxActions ? index : 0];
}

bool Macro::SetAction(std::uint32_t index, const MacroAction& action) {
    if (index >= kMaxActions) {
        return false;
    }
    actions[index] = action;
    return true;
}

bool Macro::InsertAction(std::uint32_t index, const MacroAction& action) {
    if (MacroActionNum >= kMaxActions) {
        return false;
    }
    // An index past the count appends: with 3 actions, index 7 becomes 3, and the copy below then
    // moves nothing.
    index = std::min(index, MacroActionNum);
    // Moves slots index to count-1 up one from the end, so no slot is overwritten before it is
    // moved; the full check above keeps count+1 within the array.
    std::copy_backward(actions.begin() + index, actions.begin() + MacroActionNum,
                       actions.begin() + MacroActionNum + 1);
    actions[index] = action;
    ++MacroActionNum;
    return true;
}

bool Macro::DeleteAction(std::uint32_t index) {
    // A count beyond the 250 slots (only a record filled without the readers' clamp could hold
    // one) must not lead the shift past the end.
    const std::uint32_t count = std::min(MacroActionNum, kMaxActions);
    if (index >= count) {
        return false;
    }
    std::copy(actions.begin() + index + 1, actions.begin() + count, actions.begin() + index);
    MacroActionNum = count - 1;
    // The vacated last slot is zeroed, so slots past the count stay blank in the 250-slot text.
    actions[MacroActionNum] = MacroAction{};
    return true;
}

void Macro::CopyFrom(const Macro& source) {
    if (&source == this) {
        return;
    }
    // Slots at and after the count hold no action: whatever a longer macro left here would
    // otherwise be written out with the copy's 250 slots.
    MacroActionNum = 0;
    actions.fill(MacroAction{});
    name = source.name;
    MacroKeyIndex = source.MacroKeyIndex;
    MacroCommandActionNum = source.MacroCommandActionNum;
    MacroKeyLoopNum = source.MacroKeyLoopNum;
    MacroKeyLoopType = source.MacroKeyLoopType;
    // A source count above 250 is clamped, so the loop never reads past the array.
    const std::uint32_t count = std::min(source.MacroActionNum, kMaxActions);
    for (std::uint32_t i = 0; i < count; ++i) {
        InsertAction(i, source.actions[i]);
    }
}

std::uint8_t CountCommandActions(const Macro& macro) {
    const std::uint32_t count = std::min(macro.MacroActionNum, Macro::kMaxActions);
    const auto commands = std::count_if(macro.actions.begin(), macro.actions.begin() + count,
                                        [](const MacroAction& a) { return a.IsCommand(); });
    // For example, 200 key actions give 125, which is what the field keeps.
    return static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(commands, Macro::kMaxCommandActions));
}

void AppendAllActions(std::u16string& out, const Macro& macro) {
    // Writes every slot, not only the valid ones, so the text is always 2000 digits.
    for (const MacroAction& action : macro.actions) {
        for (const std::uint8_t b : action.bytes) {
            AppendHex2(out, b);
        }
    }
}

void ParseAllActions(std::u16string_view digits, Macro& macro) {
    for (size_t s = 0; s < Macro::kMaxActions; ++s) {
        for (size_t b = 0; b < 4; ++b) {
            const size_t pos = 8 * s + 2 * b;
            // Missing digits at the end give zero bytes instead of reading past the view;
            // MacroActionNum is left unchanged.
            macro.actions[s].bytes[b] =
                pos < digits.size() ? ParseHexByte(digits.substr(pos, 2)) : 0;
        }
    }
}

}  // namespace tarvex
