#pragma once

#include <string>
#include <vector>

// What the tarvexctl program takes from the system it starts on; one source file per platform.
namespace tarvex::cli {

// The arguments of the command line in UTF-8, without the program's name. On systems whose
// command line is UTF-16 they come from there, so that a file name in any script reaches the
// tool whole instead of through the local code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The folder of the running executable in UTF-8, or "" when it cannot be told.
std::string ProgramFolder(int argc, char** argv);

// Makes the console show the UTF-8 the tool writes (a no-op where it always does).
void UseUtf8Console();

}  // namespace tarvex::cli
