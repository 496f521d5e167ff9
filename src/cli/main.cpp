/*
 * Starts tarvexctl: readies the console, gathers the arguments in UTF-8 and returns RunTarvexctl's
 * exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/ProgramEntry.h"
#include "cli/Tarvexctl.h"
#include "cli/Terminal.h"

int main(int argc, char** argv) {
    // Called before anything is written, so all output reaches a console set for UTF-8.
    tarvex::cli::UseUtf8Console();
    const std::vector<std::string> args = tarvex::cli::CommandLineArguments(argc, argv);
    return tarvex::cli::RunTarvexctl(args,
                                     {std::cout, std::cerr, tarvex::cli::StandardOutputIsTerminal(),
                                      tarvex::cli::ProgramFolder(argc, argv)});
}
