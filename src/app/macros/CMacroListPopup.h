#pragma once

#include <vector>

#include "app/macros/CMacroMenuPopup.h"
#include "app/macros/MacroManagerIds.h"

namespace tarvex::app {

// The menu of the manager's tree, opened by a context click at the pointer. Its entries depend
// on what the click selected: new macro, new folder, import a macro, import macros and export
// the library always; export the macro for a macro; rename and delete for a macro or a folder.
// An entry's value is its list command (0 to 7). 162 units wide, like the assignment menus.
class CMacroListPopup : public CMacroMenuPopup {
  public:
    static constexpr int kWidth = 162;       // units
    static constexpr int kEntryWidth = 160;  // units, from 1 unit in
    static constexpr int kCommandCount = 8;

    // The list commands.
    static constexpr int kNewMacro = 0;
    static constexpr int kNewFolder = 1;
    static constexpr int kExportMacro = 2;
    static constexpr int kImportMacro = 3;
    static constexpr int kRename = 4;
    static constexpr int kDelete = 5;
    static constexpr int kImportMacros = 6;
    static constexpr int kExportLibrary = 7;

    CMacroListPopup(const ui::UiContext& context, MacroItemKind kind);

    MacroItemKind itemKind() const { return itemKind_; }
    // The commands the menu offers for a selection of that kind, in menu order.
    static std::vector<int> CommandsFor(MacroItemKind kind);

  private:
    MacroItemKind itemKind_;
};

}  // namespace tarvex::app
