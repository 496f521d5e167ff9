#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "firmware check" and "firmware update".
void InstallFirmwareCommands(CLI::App& group, CommandRun& chosen);

}  // namespace tarvex::cli
