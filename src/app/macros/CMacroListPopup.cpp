/*
 * Builds the tree's context menu for a selection kind. CommandsFor filters the eight list
 * commands, and each one kept becomes an entry. An entry's text is found at kTextFirstListCommand
 * plus its command, and its value is the command itself.
 */
#include "app/macros/CMacroListPopup.h"

namespace tarvex::app {
namespace {

std::vector<CMacroMenuPopup::Entry> EntriesFor(const ui::UiContext& context, MacroItemKind kind) {
    std::vector<CMacroMenuPopup::Entry> entries;
    for (const int command : CMacroListPopup::CommandsFor(kind)) {
        entries.push_back({command, context.Text(kTextFirstListCommand + command)});
    }
    return entries;
}

}  // namespace

CMacroListPopup::CMacroListPopup(const ui::UiContext& context, MacroItemKind kind)
    : CMacroMenuPopup(context, kKindListMenu, EntriesFor(context, kind), kWidth, kEntryWidth),
      itemKind_(kind) {}

std::vector<int> CMacroListPopup::CommandsFor(MacroItemKind kind) {
    std::vector<int> commands;
    for (int command = 0; command < kCommandCount; ++command) {
        // Export-macro needs a macro, and rename and delete need anything but nothing. For a
        // folder the commands are 0, 1, 3, 4, 5, 6, 7; for nothing they are 0, 1, 3, 6, 7.
        const bool shown = command == kExportMacro ? kind == MacroItemKind::Macro
                           : command == kRename || command == kDelete
                               ? kind != MacroItemKind::Nothing
                               : true;
        if (shown) {
            commands.push_back(command);
        }
    }
    return commands;
}

}  // namespace tarvex::app
