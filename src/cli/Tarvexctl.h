#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarvex::cli {

// Exit codes of tarvexctl.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the command could not do its work; one line on stderr says why
constexpr int kExitUsage = 2;    // the command line itself is wrong

// Where the tool writes, and what it knows of where it runs.
struct Streams {
    std::ostream& out;
    std::ostream& err;
    bool terminal = false;        // `out` is a terminal: progress may redraw one line
    std::string programFolder{};  // the folder of the executable ("" when unknown)
};

// Options of the tool itself, given before the subcommand.
struct GlobalOptions {
    std::string dataDir;         // empty: the user's data folder
    bool simulate = false;       // talk to the virtual mouse instead of real devices
    std::string simulatedModes;  // its devices: a comma list of wired, receiver, ble
    bool virtualClock = false;   // its waits cost no real time
    // Its faults, checked already (sim::ParseFaultText): --sim-faults, or TARVEX_SIM_FAULTS
    // when the command line names none.
    std::string simFaults;
};

// What a parsed subcommand runs, chosen while the command line is parsed.
using CommandRun = std::function<int(const GlobalOptions&, Streams&)>;

// One group of subcommands ("profile", later "device", "macro", ...): it adds its commands to
// `group` and points `chosen` at the one the command line names.
struct CommandGroup {
    const char* name;
    const char* description;
    void (*install)(CLI::App& group, CommandRun& chosen);
};

// Runs tarvexctl with the given arguments (without the program name).
int RunTarvexctl(const std::vector<std::string>& args, Streams streams);

// Prints "tarvexctl: <reason>" as the one line of a failure and returns kExitFailure.
int Fail(Streams& streams, const std::string& reason);

}  // namespace tarvex::cli
