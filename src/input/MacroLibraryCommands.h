#pragma once

#include <string>
#include <string_view>

#include "input/MacroLibrary.h"

namespace tarvex {

struct ProfileImage;

// The commands of the macro library that the macro manager's list menu and the command line
// share: create, rename, delete, export and import. Each either does all it says or changes
// nothing and tells why. None of them changes `library.selected`: the caller selects the
// item an outcome names (or nothing, after a delete).

// Why a command changed nothing; each refusal has its language text.
enum class LibraryRefusal {
    None,
    EmptyName,        // text 242
    NameExists,       // text 241
    ListFull,         // silent: nothing created, nothing said
    NothingSelected,  // text 233
    InUse,            // text 257: a button of the current profile holds it (or one inside)
    NotAMacro,        // the location holds no macro (export of a macro, import file without one)
    UnchangedName,    // rename to the same name: a cancel, nothing said
    FileUnreadable,   // an import file that cannot be read; `detail` says why in one line
    FileUnwritable,   // an export that could not be written; `detail` says why
    BadName,          // a name with a line break, which the library file could not keep
};
int RefusalText(LibraryRefusal refusal);  // the language text, or -1 when nothing is said

// `detail` is one line in English: why, for the refusals without a language text (ListFull
// included, which the manager leaves silent and the command line explains), the name that
// clashed for NameExists and the button (1 to 10) for InUse. Empty after success.
struct LibraryOutcome {
    LibraryRefusal refusal = LibraryRefusal::None;
    MacroLocation location = kNoLocation;  // the new or changed item, when there is one
    std::string detail;                    // for the file refusals and the silent ones
    explicit operator bool() const { return refusal == LibraryRefusal::None; }
};

// Commands 0 and 1: inside the selected folder (level 0 or 1 for a macro, level 0 for a
// folder), else at level 0; the folder that receives it is opened.
// "Else" is nothing selected, a macro, or a location that holds no item. A folder selected
// where nothing may go inside it (a level-1 folder for a new folder; a level-2 folder, which
// only a hand-made file holds, for either) creates nothing, silently, as a full list does
// (ListFull). Refusals in this order: EmptyName, BadName, ListFull for the depth, NameExists
// (a sibling in the receiving list), ListFull for 60 items. `location` is the new item.
LibraryOutcome NewMacro(MacroLibrary& library, const MacroLocation& selected, std::u16string name);
LibraryOutcome NewFolder(MacroLibrary& library, const MacroLocation& selected, std::u16string name);

// Command 4: the item's name changes; the macro object keeps its own until the library is
// read again, as the buttons' copies do. NothingSelected when no item is there, then
// UnchangedName, EmptyName, BadName, NameExists (a sibling's name).
LibraryOutcome RenameItem(MacroLibrary& library, const MacroLocation& item, std::u16string name);

// Command 5 after the user confirmed: refused when a button of `current` holds the macro, or
// a macro inside the folder (by MacroKeyIndex and a macro code). NothingSelected when no item
// is there. The item goes with everything below it and its later siblings move down one
// index; `location` is then kNoLocation.
LibraryOutcome DeleteItem(MacroLibrary& library, const MacroLocation& item,
                          const ProfileImage& current);

// Command 2: the whole library saved to `path` with the macro's location as selected.
// NotAMacro when the location holds no macro; FileUnwritable when the save failed (the file
// that was there stays as it was).
LibraryOutcome ExportMacro(const MacroLibrary& library, const MacroLocation& macro,
                           std::u16string_view path);
// Command 7: the whole library with `selected`; a `selected` that holds no item is written as
// (-1, 0, 0, 0), so that the file's import takes all of level 0 rather than nothing.
LibraryOutcome ExportLibrary(const MacroLibrary& library, const MacroLocation& selected,
                             std::u16string_view path);

// "%s.mkf" with the macro's name; "%s.mbf" with the selected item's name, else "AllMacroKey.mbf".
// A "/" or "\" in the name becomes "_", so that the default is a file in the dialog's folder.
// The macro default is empty when the location holds no macro.
std::u16string DefaultMacroExportName(const MacroLibrary& library, const MacroLocation& macro);
std::u16string DefaultLibraryExportName(const MacroLibrary& library, const MacroLocation& selected);

// Command 3: the macro at the file's selected location, created as by NewMacro with a new
// identity and every action and setting copied. FileUnreadable when the file cannot be read
// whole (a damaged file imports nothing), NotAMacro when its selected location holds no
// macro; then the refusals of NewMacro.
LibraryOutcome ImportMacro(MacroLibrary& library, const MacroLocation& selected,
                           std::u16string_view path);

// Command 6: the items from the file's selected location to the end of its list (all of
// level 0 for stage -1), into the selected folder (opened) or level 0; any name clash refuses
// the whole import (241); folders come with the macros they hold; new identities throughout.
//
// In detail:
//  - A selected folder in the file comes alone, with everything below it: the name check
//    looks at its name only, and a library exported with a folder selected is that folder.
//    A selected macro brings its later siblings, folders among them with their contents.
//  - The items go where NewMacro puts a macro: into a selected folder of level 0 or 1, else
//    at level 0. Every list ends at its first free item; what a file keeps after a free item
//    or below a macro stays behind. Folders keep their open or closed state, so that an
//    exported library imported into an empty one gives the same tree.
//  - Folders go two levels deep, as the manager creates them. When a folder would land deeper
//    (a folder imported into a level-1 folder, a level-1 folder of the file into a level-0
//    folder), the whole import is refused as ListFull: silent in the manager like a new
//    folder there, with `detail` for the command line. Flattening would invent a grouping the
//    user did not make, and a partial import would leave the user guessing what came in.
//  - The import is whole or nothing: a clash with the receiving list or between the items
//    themselves (NameExists, checked first), a list that would pass 60 items (ListFull), or
//    a clash inside an imported folder changes nothing.
// FileUnreadable as for ImportMacro; NotAMacro when the file holds nothing at its selected
// location (or nothing at all). `location` is the first imported item.
LibraryOutcome ImportMacros(MacroLibrary& library, const MacroLocation& selected,
                            std::u16string_view path);

}  // namespace tarvex
