#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "button list" and "button set": the buttons of a profile in the data folder, assigned as the
// window's menus and dialogs assign them.
void InstallButtonCommands(CLI::App& group, CommandRun& chosen);

}  // namespace tarvex::cli
