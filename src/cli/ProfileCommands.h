#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "profile new", "profile show" and "profile check".
void InstallProfileCommands(CLI::App& group, CommandRun& chosen);

}  // namespace tarvex::cli
