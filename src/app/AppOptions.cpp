/*
 * Turns the command line into AppOptions or into a one-line error, and supplies the usage and
 * version texts. Arguments are matched one at a time, and the first bad one ends the parse with no
 * options. A value may follow as name=value or as the next argument. Connection modes are matched
 * by name against kAllModes, and a fault list is checked by running the simulator's fault parser
 * on a throwaway options object. Option combinations are checked only after every argument is
 * read, and the fault environment variable fills in faults only for a simulated run given no
 * --sim-faults.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <string>

#include "sim/FaultText.h"

namespace tarvex::app {
namespace {

// Each comma-separated word must equal the name of some mode in kAllModes, or the whole list is
// rejected. A repeated mode is kept once, in first-seen order, so "ble,wired,ble" gives ble then
// wired.
std::optional<std::vector<ConnectionMode>> ParseModes(const QString& text) {
    std::vector<ConnectionMode> modes;
    for (const QString& word : text.split(',')) {
        bool known = false;
        for (const ConnectionMode mode : kAllModes) {
            if (word == QString::fromLatin1(ModeName(mode))) {
                if (std::find(modes.begin(), modes.end(), mode) == modes.end()) {
                    modes.push_back(mode);
                }
                known = true;
            }
        }
        if (!known) {
            return std::nullopt;
        }
    }
    return modes;
}

// Why a fault list is wrong, in one line; empty when it is right.
QString FaultError(const QString& text) {
    // Only the parser's error text is used; the probe is thrown away, and the list itself is kept
    // as text in options.simFaults.
    sim::Options probe;
    return QString::fromStdString(sim::ParseFaultText(text.toStdString(), probe));
}

}  // namespace

QString AppUsage() {
    return "Usage: tarvex [options]\n"
           "  --simulate[=MODES]   run on the virtual mouse; MODES is a comma list of wired,\n"
           "                       receiver and ble (default wired)\n"
           "  --virtual-clock      with --simulate: the mouse's waits take no time\n"
           "  --sim-faults=LIST    with --simulate: the virtual mouse misbehaves; LIST is a\n"
           "                       comma list of no-ack, late-ack=N,\n"
           "                       unplug-after=[wired|receiver|ble:]N, unplug-after-update=N,\n"
           "                       fail-block-writes=N, corrupt-reads=FROM-TO,\n"
           "                       garbage-reports[=COUNT[:MS]]\n"
           "  --data-dir DIR       keep settings and profiles in DIR instead of\n"
           "                       $XDG_CONFIG_HOME/ZuvuzaVazavErer20241212U\n"
           "  --screenshot FILE    start, render the main window to FILE (PNG) and exit\n"
           "  --minimized          start in the tray (minimised when there is no tray)\n"
           "  --firmware-update    once started, open the firmware update dialog (the mouse\n"
           "                       must be on its cable)\n"
           "  --help               this text\n"
           "  --version            print the version and exit\n"
           "Environment: TARVEX_SIM_TRACE=FILE writes every transfer of the virtual mouse to "
           "FILE;\n"
           "TARVEX_SIM_FAULTS=LIST switches its faults on when --sim-faults is not given.\n";
}

QString AppVersionText() {
    return QStringLiteral("tarvex " TARVEX_VERSION "\n");
}

// This form reads the fault list from the variable named by sim::kFaultsVariable; the two-argument
// form takes that text as a parameter instead.
AppOptionsResult ParseAppOptions(const QStringList& arguments) {
    return ParseAppOptions(arguments, qEnvironmentVariable(sim::kFaultsVariable));
}

AppOptionsResult ParseAppOptions(const QStringList& arguments, const QString& faultsVariable) {
    AppOptions options;
    bool faultsGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // For "--name=v" the text after '=' is returned. Otherwise the next argument is taken and
        // i is advanced past it, so the value is never read as an option. At the end of the list
        // there is no value. "--data-dir=" yields an empty string, which the callers below handle
        // each in their own way.
        const auto value = [&](const QString& name) -> std::optional<QString> {
            if (argument.startsWith(name + "=")) {
                return argument.mid(name.size() + 1);
            }
            if (i + 1 < arguments.size()) {
                return arguments[++i];
            }
            return std::nullopt;
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--simulate" || argument.startsWith("--simulate=")) {
            options.simulate = true;
            // mid(11) skips the eleven characters of "--simulate=", so "--simulate=receiver,ble"
            // gives "receiver,ble". A later --simulate replaces the modes of an earlier one.
            const QString modes = argument == "--simulate" ? "wired" : argument.mid(11);
            const auto parsed = ParseModes(modes);
            if (!parsed) {
                return {std::nullopt,
                        "--simulate: expected a comma list of wired, receiver "
                        "and ble, got \"" +
                            modes + "\""};
            }
            options.simulated = *parsed;
        } else if (argument == "--minimized") {
            options.minimized = true;
        } else if (argument == "--firmware-update") {
            options.firmwareUpdate = true;
        } else if (argument == "--virtual-clock") {
            options.virtualClock = true;
        } else if (argument == "--data-dir" || argument.startsWith("--data-dir=")) {
            const auto dir = value("--data-dir");
            if (!dir || dir->isEmpty()) {
                return {std::nullopt, "--data-dir needs a folder"};
            }
            options.dataDir = *dir;
        } else if (argument == "--sim-faults" || argument.startsWith("--sim-faults=")) {
            const auto faults = value("--sim-faults");
            if (!faults) {
                return {std::nullopt, "--sim-faults needs a list of faults"};
            }
            // An empty list from "--sim-faults=" is not refused here; the fault parser decides
            // whether it is an error.
            if (const QString error = FaultError(*faults); !error.isEmpty()) {
                return {std::nullopt, "--sim-faults: " + error};
            }
            options.simFaults = *faults;
            faultsGiven = true;
        } else if (argument == "--screenshot" || argument.startsWith("--screenshot=")) {
            const auto file = value("--screenshot");
            if (!file || file->isEmpty()) {
                return {std::nullopt, "--screenshot needs a file name"};
            }
            options.screenshot = *file;
        } else {
            // Any argument not matched above, including a bare word with no dashes, ends the
            // parse.
            return {std::nullopt, "unknown option \"" + argument + "\" (see --help)"};
        }
    }
    // These checks run after the loop, so "--virtual-clock --simulate" is accepted just as the
    // reverse order is.
    if (options.virtualClock && !options.simulate) {
        return {std::nullopt, "--virtual-clock works only with --simulate"};
    }
    if (faultsGiven && !options.simulate) {
        return {std::nullopt, "--sim-faults works only with --simulate"};
    }
    // The variable counts only for the virtual mouse: a real mouse is never made to fail.
    if (!faultsGiven && options.simulate && !faultsVariable.isEmpty()) {
        // The variable is checked only when it will be used, so a bad value on a real-mouse run is
        // ignored. Its errors are prefixed with the variable's name rather than an option.
        if (const QString error = FaultError(faultsVariable); !error.isEmpty()) {
            return {std::nullopt, QString::fromLatin1(sim::kFaultsVariable) + ": " + error};
        }
        options.simFaults = faultsVariable;
    }
    // An empty error text marks success.
    return {options, {}};
}

}  // namespace tarvex::app
