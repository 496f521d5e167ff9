#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "profile new", "profile show" and "profile check" for profile files, and the commands that
// manage the data folder's profiles (ProfileListCommands).
void InstallProfileCommands(CLI::App& group, CommandRun& chosen);

}  // namespace tarvex::cli
