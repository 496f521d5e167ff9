#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "device/MouseIds.h"

namespace tarvex::app {

// What the command line asks of the program.
struct AppOptions {
    bool simulate = false;                  // run on the virtual mouse
    std::vector<ConnectionMode> simulated;  // its attached devices (wired by default)
    bool virtualClock = false;              // the virtual mouse's waits take no time
    QString dataDir;                        // instead of the per-user data folder
    QString screenshot;                     // render the main window to this file and exit
    bool minimized = false;                 // start hidden in the tray
    bool help = false;
};

struct AppOptionsResult {
    std::optional<AppOptions> options;
    QString error;  // one line when the command line is wrong
};

// Reads the arguments after the program name.
AppOptionsResult ParseAppOptions(const QStringList& arguments);
// The usage text of --help.
QString AppUsage();

}  // namespace tarvex::app
