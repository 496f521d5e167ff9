#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "macros show".
void InstallMacroCommands(CLI::App& group, CommandRun& chosen);

}  // namespace tarvex::cli
