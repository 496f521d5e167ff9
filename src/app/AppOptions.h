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
    // The virtual mouse's faults, checked already (sim::ParseFaultText): from --sim-faults, or
    // from TARVEX_SIM_FAULTS when the command line names none.
    QString simFaults;
    QString dataDir;                        // instead of the per-user data folder
    QString screenshot;                     // render the main window to this file and exit
    bool minimized = false;                 // start in the tray, or minimised without one
    bool firmwareUpdate = false;            // open the firmware dialog once started
    bool help = false;
    bool version = false;                   // print the version and exit
};

struct AppOptionsResult {
    std::optional<AppOptions> options;
    QString error;  // one line when the command line is wrong
};

// Reads the arguments after the program name, and the fault variable of the environment.
AppOptionsResult ParseAppOptions(const QStringList& arguments);
// The same with the fault variable's value given (a null string: the variable is not set).
AppOptionsResult ParseAppOptions(const QStringList& arguments, const QString& faultsVariable);
// The usage text of --help.
QString AppUsage();
// What --version prints: the program and the version the build was made from.
QString AppVersionText();

}  // namespace tarvex::app
