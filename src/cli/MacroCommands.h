#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "macros show" for any library file, and the data folder's library as the macro manager
// keeps it: "list", "new", "folder", "rename", "delete", "export", "export-all" and "import",
// through the manager's own commands, with its refusals and their language texts.
//
// Items are named by their path from the top of the library: the names of the folders above
// and of the item itself, separated by "/" ("Games/Burst fire"). Inside a name, "\/" stands
// for a "/" and "\\" for a "\", so that every name can be written.
void InstallMacroCommands(CLI::App& group, CommandRun& chosen);

}  // namespace tarvex::cli
