#pragma once

#include <string>

#include "cli/Tarvexctl.h"

namespace tarvex {
class LanguageTable;
class MacroLibrary;
class ProfileStore;
}  // namespace tarvex

namespace tarvex::cli {

// Writes the store's current profile to the mouse the global options name: every command,
// the macros from `library`. Says on `streams` what it wrote ("wrote WHAT to the mouse (wired,
// sensor 0x3220 from SOURCE): 11 commands acknowledged") or, with exit 1, how many commands
// the mouse did not acknowledge.
int WriteProfileToMouse(ProfileStore& store, MacroLibrary& library, const LanguageTable& language,
                        const std::string& what, const std::string& sensorSource,
                        const GlobalOptions& global, Streams& streams);

// "devices", "status", "apply", "reset", "pair" and "listen": talking to a mouse.
void InstallDeviceCommands(CLI::App& app, CommandRun& chosen);

}  // namespace tarvex::cli
