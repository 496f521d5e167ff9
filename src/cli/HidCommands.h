#pragma once

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// "hid descriptor": what a HID report descriptor says about its top-level collections.
void InstallHidCommands(CLI::App& group, CommandRun& chosen);

}  // namespace tarvex::cli
