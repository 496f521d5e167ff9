#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "app/AppOptions.h"

class QLocalServer;

namespace tarvex {
class Clock;
class HidBackend;
namespace sim {
class VirtualMouse;
}
}  // namespace tarvex

namespace tarvex::app {

class CTarvexDlg;

// The name every copy of the program meets under, so that only one runs per user.
QString SingleInstanceName();

// The application: makes sure one copy runs (a second one asks the first to show itself and
// ends), opens the devices (or the virtual mouse), runs the main window until it ends, and
// takes the window's screenshot when asked.
class CTarvexApp : public QObject {
  public:
    explicit CTarvexApp(AppOptions options, QString instanceName = SingleInstanceName());
    ~CTarvexApp() override;

    // The program's entry after the application object exists: the exit code.
    int InitInstance();

    // Asks a running copy to show itself; true when one answered.
    static bool ForwardToRunningCopy(const QString& instanceName);
    // Starts listening for later copies; false when the name cannot be taken.
    bool ListenForOtherCopies();
    CTarvexDlg* window() const { return window_.get(); }
    // Builds the main window with its devices, without running it.
    bool CreateMainWindow();
    // Shows the built window as the command line asks (normally, or minimised), then what the
    // start-up has to say about the files, and asks for the firmware dialog when the command
    // line does.
    void ShowMainWindow();
    // Ends the program as the tray's exit item does when the system asks it to end, and saves
    // what is pending when the session asks for its data.
    void WatchEndRequests();

  private:
    AppOptions options_;
    QString instanceName_;
    QLocalServer* server_ = nullptr;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<sim::VirtualMouse> mouse_;
    std::unique_ptr<HidBackend> platform_;
    std::unique_ptr<CTarvexDlg> window_;
};

}  // namespace tarvex::app
