#include "cli/Tarvexctl.h"

#include <algorithm>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "cli/ButtonCommands.h"
#include "cli/DeviceCommands.h"
#include "cli/DeviceRig.h"
#include "cli/FirmwareCommands.h"
#include "cli/HidCommands.h"
#include "cli/MacroCommands.h"
#include "cli/ProfileCommands.h"
#include "sim/FaultText.h"

namespace tarvex::cli {
namespace {

const CommandGroup kGroups[] = {
    {"profile",
     "Create, show and check profile files; list, select, add, rename, remove, export and "
     "import the data folder's profiles",
     InstallProfileCommands},
    {"macros", "Show macro library files; build, export and import the macro library",
     InstallMacroCommands},
    {"button", "Show and assign the buttons of a profile", InstallButtonCommands},
    {"firmware", "Check and update the mouse's firmware", InstallFirmwareCommands},
    {"hid", "Inspect HID report descriptors", InstallHidCommands},
};

// CLI11 messages can span lines; a usage error is reported on one.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// When the command line stops at a group without naming one of its commands, the first word
// the parser could not place (the misspelt command); empty otherwise.
std::string UnknownCommand(const CLI::App& app) {
    const CLI::App* level = &app;
    while (!level->get_subcommands().empty()) {
        level = level->get_subcommands().back();
    }
    if (level->get_subcommands({}).empty()) {
        return {};  // a command, not a group: its own options are what went wrong
    }
    const std::vector<std::string> left = app.remaining(true);
    return left.empty() ? std::string() : left.front();
}

// What --version prints: the program and the version the build was made from.
std::string VersionText() {
    return std::string("tarvexctl ") + TARVEX_VERSION;
}

// Checks a fault list for the virtual mouse.
std::string CheckFaults(const std::string& text) {
    sim::Options probe;
    return sim::ParseFaultText(text, probe);
}

}  // namespace

int Fail(Streams& streams, const std::string& reason) {
    streams.err << "tarvexctl: " << OneLine(reason) << '\n';
    return kExitFailure;
}

int RunTarvexctl(const std::vector<std::string>& args, Streams streams) {
    CLI::App app{"tarvexctl: the command-line companion of the Tarvex mouse utility", "tarvexctl"};
    // Options are "--name" everywhere: a "/x" argument is a path (an absolute one elsewhere),
    // never an option in the Windows style. Subcommands take this over when they are added.
    app.allow_windows_style_options(false);
    GlobalOptions global;
    app.add_option("--data-dir", global.dataDir,
                   "Data folder holding config/ (default: the user's Tarvex data folder)");
    CLI::Option* simulate =
        app.add_option(
               "--simulate", global.simulatedModes,
               "Talk to the virtual mouse; its devices as a comma list of wired, receiver, ble "
               "(default wired)")
            ->expected(0, 1)
            ->check(CheckSimulatedModes);
    CLI::Option* virtualClock = app.add_flag("--virtual-clock", global.virtualClock,
                                             "With --simulate: waits cost no real time");
    virtualClock->needs(simulate);
    CLI::Option* faults =
        app.add_option("--sim-faults", global.simFaults,
                       std::string("With --simulate: make the virtual mouse misbehave; a comma "
                                   "list of ") +
                           sim::kFaultsSyntax + " (default: $" + sim::kFaultsVariable + ")")
            ->check(CheckFaults);
    faults->needs(simulate);
    app.set_version_flag("--version", VersionText(), "Print the version and exit");
    app.require_subcommand(1);
    app.fallthrough();

    CommandRun chosen;
    InstallDeviceCommands(app, chosen);
    for (const CommandGroup& group : kGroups) {
        CLI::App* sub = app.add_subcommand(group.name, group.description);
        sub->require_subcommand(1);
        sub->fallthrough();
        group.install(*sub, chosen);
    }

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        streams.out << app.help();
        return kExitOk;
    } catch (const CLI::CallForAllHelp& e) {
        streams.out << app.help("", CLI::AppFormatMode::All);
        return kExitOk;
    } catch (const CLI::CallForVersion& e) {
        streams.out << e.what() << '\n';
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        std::string reason = OneLine(e.what());
        // A word that names no command leaves its group without one, and the parser reports
        // only that a command is missing; name the word the user actually typed.
        if (const std::string unknown = UnknownCommand(app); !unknown.empty()) {
            reason = (unknown.front() == '-' ? "unknown option \"" : "unknown command \"") +
                     unknown + "\"";
        }
        streams.err << "tarvexctl: " << reason << " (see tarvexctl --help)\n";
        return kExitUsage;
    }
    global.simulate = simulate->count() > 0;
    // The variable counts only for the virtual mouse: a real mouse is never made to fail.
    if (const char* variable = std::getenv(sim::kFaultsVariable);
        global.simulate && faults->count() == 0 && variable != nullptr) {
        if (const std::string error = CheckFaults(variable); !error.empty()) {
            streams.err << "tarvexctl: " << sim::kFaultsVariable << ": " << error
                        << " (see tarvexctl --help)\n";
            return kExitUsage;
        }
        global.simFaults = variable;
    }
    if (!chosen) {
        streams.err << "tarvexctl: no command given (see tarvexctl --help)\n";
        return kExitUsage;
    }
    return chosen(global, streams);
}

}  // namespace tarvex::cli
