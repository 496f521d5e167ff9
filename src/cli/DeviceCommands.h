#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "devices", "status", "apply", "reset", "pair" and "listen": talking to a mouse.
void InstallDeviceCommands(CLI::App& app, CommandRun& chosen);

}  // namespace tarvex::cli
