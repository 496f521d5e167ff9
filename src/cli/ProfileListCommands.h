#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "profile list", "select", "add", "rename", "remove", "export" and "import": the data folder's
// five profiles as the window's profile list manages them, with the same rules and refusals.
void InstallProfileListCommands(CLI::App& group, CommandRun& chosen);

}  // namespace tarvex::cli
