#include "app/AppOptions.h"

#include <algorithm>

namespace tarvex::app {
namespace {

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

}  // namespace

QString AppUsage() {
    return "Usage: tarvex [options]\n"
           "  --simulate[=MODES]   run on the virtual mouse; MODES is a comma list of wired,\n"
           "                       receiver and ble (default wired)\n"
           "  --virtual-clock      with --simulate: the mouse's waits take no time\n"
           "  --data-dir DIR       keep settings and profiles in DIR instead of\n"
           "                       $XDG_CONFIG_HOME/ZuvuzaVazavErer20241212U\n"
           "  --screenshot FILE    start, render the main window to FILE (PNG) and exit\n"
           "  --minimized          start hidden in the tray\n"
           "  --help               this text\n"
           "Environment: TARVEX_SIM_TRACE=FILE writes every transfer of the virtual mouse to "
           "FILE.\n";
}

AppOptionsResult ParseAppOptions(const QStringList& arguments) {
    AppOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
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
        } else if (argument == "--simulate" || argument.startsWith("--simulate=")) {
            options.simulate = true;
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
        } else if (argument == "--virtual-clock") {
            options.virtualClock = true;
        } else if (argument == "--data-dir" || argument.startsWith("--data-dir=")) {
            const auto dir = value("--data-dir");
            if (!dir || dir->isEmpty()) {
                return {std::nullopt, "--data-dir needs a folder"};
            }
            options.dataDir = *dir;
        } else if (argument == "--screenshot" || argument.startsWith("--screenshot=")) {
            const auto file = value("--screenshot");
            if (!file || file->isEmpty()) {
                return {std::nullopt, "--screenshot needs a file name"};
            }
            options.screenshot = *file;
        } else {
            return {std::nullopt, "unknown option \"" + argument + "\" (see --help)"};
        }
    }
    if (options.virtualClock && !options.simulate) {
        return {std::nullopt, "--virtual-clock works only with --simulate"};
    }
    return {options, {}};
}

}  // namespace tarvex::app
