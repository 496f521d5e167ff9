/*
 * Stores a button assignment into the current profile image and makes sure that some button keeps
 * the left click, putting it back on the assigned button when none does.
 */
#include "input/ButtonAssignment.h"

#include <algorithm>

#include "input/FunctionCatalogue.h"
#include "input/Macro.h"
#include "storage/LanguageTable.h"

namespace tarvex {

// Maps 2013 to button 0 through 2022 to button 9; any other identity, 2023 included, gives -1.
int ButtonOfControl(int control) {
    return control >= kFirstButtonControl && control <= kLastButtonControl
               ? control - kFirstButtonControl
               : -1;
}

bool AssignButtonFunction(ProfileImage& current, int control, std::u16string name,
                          FunctionCode code, const Macro* macro, std::u16string url) {
    KeyAssignment* key = current.Key(ButtonOfControl(control));
    if (key == nullptr) {
        return false;
    }
    key->name = std::move(name);
    key->URL = std::move(url);
    key->value = code;
    // Setting the action count to zero empties the old macro copy, so an assignment without a
    // macro leaves none behind.
    key->macro.MacroActionNum = 0;
    if (macro != nullptr) {
        key->macro.CopyFrom(*macro);
        key->MacroKeyIndex = macro->MacroKeyIndex;
    }
    return true;
}

LeftClickGuard EnsureLeftClick(ProfileImage& current, int control, const LanguageTable& language) {
    // The scan includes the button just assigned, so reassigning the only left-click button is
    // what triggers the restore.
    const bool anyLeftClick =
        std::any_of(current.keys.begin(), current.keys.end(),
                    [](const KeyAssignment& key) { return key.value.IsLeftClick(); });
    if (anyLeftClick) {
        return LeftClickGuard::ApplyProfile;
    }
    AssignButtonFunction(current, control, language.Text(kTextLeftClick), kLeftClickCode, nullptr,
                         u"");
    return LeftClickGuard::RestoredLeftClick;
}

LeftClickGuard SetButtonFunction(ProfileImage& current, int control, const ButtonChoice& choice,
                                 const LanguageTable& language) {
    AssignButtonFunction(current, control, choice.name, choice.code, choice.macro, choice.url);
    return EnsureLeftClick(current, control, language);
}

}  // namespace tarvex
