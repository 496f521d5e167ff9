#pragma once

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/Tarvexctl.h"

namespace tarvex::cli {

// Registers subcommand `name` of `group`: when the command line names it, `chosen` becomes
// `run` with the options the parser filled, which live as long as the parser's callbacks.
template <typename Options, typename Run>
CLI::App* Command(CLI::App& group, CommandRun& chosen, const char* name, const char* help,
                  std::shared_ptr<Options> options, Run run) {
    CLI::App* command = group.add_subcommand(name, help);
    command->callback([options, run, &chosen] {
        chosen = [options, run](const GlobalOptions& global, Streams& streams) {
            return run(*options, global, streams);
        };
    });
    return command;
}

}  // namespace tarvex::cli
