/*
 * Ties the profile's macro buttons to the macro library before a write, then builds each macro
 * button's byte stream for the mouse. ResolveMacroButtons must run first. It puts the slot into
 * code byte 1 and refreshes the copies. BuildMacroStreams reads that slot and each button's own
 * copy.
 */
#include "input/MacroButtons.h"

#include <algorithm>
#include <map>

#include "input/FunctionCatalogue.h"
#include "input/MacroLibrary.h"
#include "input/MacroStream.h"
#include "storage/LanguageTable.h"

namespace tarvex {

bool AnyMacroButton(const ProfileImage& profile) {
    return std::any_of(profile.keys.begin(), profile.keys.end(), [](const KeyAssignment& key) {
        return key.value.Is(FunctionClass::MacroFunction);
    });
}

void ResolveMacroButtons(ProfileImage& profile, MacroLibrary& library,
                         const LanguageTable& language) {
    // Slots are keyed by library item, so buttons naming the same macro share one; buttons using
    // macros A, B, A get slots 1, 2, 1.
    std::map<const MacroLibraryItem*, int> slots;
    int nextSlot = 1;
    for (KeyAssignment& key : profile.keys) {
        if (!key.value.Is(FunctionClass::MacroFunction)) {
            continue;
        }
        const MacroLibraryItem* item =
            key.MacroKeyIndex == 0 ? nullptr : library.FindMacro(key.MacroKeyIndex);
        if (item == nullptr) {
            key.name = language.Text(kTextDisabled);
            key.value = kDisabledCode;
            continue;
        }
        const auto [slot, added] = slots.try_emplace(item, nextSlot);
        if (added) {
            ++nextSlot;
        }
        const Macro& macro = *item->macro;
        if (library.libraryChanged) {
            // Copies only when the manager was opened; otherwise the button keeps the copy it
            // already has.
            key.macro.CopyFrom(macro);
        }
        // Byte 1 holds the loop type in the high nibble and the slot's low four bits: loop type 2
        // with slot 3 gives 0x23.
        key.value =
            MakeCode(FunctionClass::MacroFunction,
                     static_cast<std::uint8_t>(macro.MacroKeyLoopType * 16 + (slot->second & 0x0F)),
                     macro.MacroKeyLoopType == Macro::kLoopCounted ? macro.MacroKeyLoopNum : 0);
    }
    // Cleared after each pass, so the copies are refreshed once for each opening of the manager.
    library.libraryChanged = false;
}

std::vector<ButtonMacroStream> BuildMacroStreams(const ProfileImage& profile) {
    std::vector<ButtonMacroStream> streams;
    for (size_t i = 0; i < profile.keys.size(); ++i) {
        const KeyAssignment& key = profile.keys[i];
        if (!key.value.Is(FunctionClass::MacroFunction)) {
            continue;
        }
        streams.push_back({static_cast<int>(i), static_cast<std::uint8_t>(key.value[1] & 0x0F),
                           key.macro.MacroCommandActionNum, BuildMacroStream(key.macro)});
    }
    return streams;
}

}  // namespace tarvex
