#include "app/CTarvexApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScreen>
#include <QSessionManager>
#include <cstdint>
#include <cstdio>

#include "app/AppIds.h"
#include "app/CTarvexDlg.h"
#include "app/TerminationSignals.h"
#include "device/Clock.h"
#include "device/hid/PlatformHidBackend.h"
#include "sim/FaultText.h"
#include "sim/VirtualMouse.h"
#include "storage/DataFolder.h"

namespace tarvex::app {
namespace {

// The mutex name that identifies the program; a copy that finds it taken is the second one.
constexpr const char* kMutexName = "20241115 Vovev 33OV";
constexpr int kConnectWaitMs = 300;
const QByteArray kShowRequestLine = QByteArray::number(kMsgShowRequest) + "\n";
constexpr std::uint16_t kSimulatedWiredVersion = 0x0210;

// The read-only files (skins) lie beside the program in the build, or under the install
// prefix's share/tarvex.
QString ProgramFolder() {
    const QString beside = QCoreApplication::applicationDirPath() + "/";
    if (QFileInfo::exists(beside + "skins")) {
        return beside;
    }
    const QString installed = QDir::cleanPath(beside + "../share/tarvex") + "/";
    return QFileInfo::exists(installed + "skins") ? installed : beside;
}

}  // namespace

QString SingleInstanceName() {
    // One copy per user: the local socket lives in a folder other users share, so the user's
    // name is part of it.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = QDir::home().dirName();
    }
    return QString::fromLatin1(kMutexName) + "-" + user;
}

CTarvexApp::CTarvexApp(AppOptions options, QString instanceName)
    : options_(std::move(options)), instanceName_(std::move(instanceName)) {}

CTarvexApp::~CTarvexApp() {
    // The window goes first: it stops its readers while the devices still exist.
    window_.reset();
    mouse_.reset();
    platform_.reset();
}

bool CTarvexApp::ForwardToRunningCopy(const QString& instanceName) {
    QLocalSocket socket;
    socket.connectToServer(instanceName);
    if (!socket.waitForConnected(kConnectWaitMs)) {
        return false;
    }
    socket.write(kShowRequestLine);
    socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();
    return true;
}

bool CTarvexApp::ListenForOtherCopies() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(instanceName_)) {
        // A socket left behind by a copy that crashed: nobody answered on it, so take it over.
        QLocalServer::removeServer(instanceName_);
        if (!server_->listen(instanceName_)) {
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    if (socket->readLine() == kShowRequestLine && window_ != nullptr) {
                        window_->SendMessage(kMsgShowRequest, 0, 0);
                    }
                }
            });
        }
    });
    return true;
}

bool CTarvexApp::CreateMainWindow() {
    AppEnvironment environment;
    environment.programFolder = ProgramFolder();
    environment.dataFolder = options_.dataDir.isEmpty()
                                 ? DefaultDataFolder()
                                 : WithTrailingSeparator(options_.dataDir.toStdU16String());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        environment.screenArea = screen->availableGeometry();
    }
    environment.useTray = options_.screenshot.isEmpty();
    if (options_.virtualClock) {
        clock_ = std::make_unique<VirtualClock>();
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    environment.clock = clock_.get();
    if (options_.simulate) {
        sim::Options simOptions;
        simOptions.plugged = options_.simulated;
        // A mouse that takes firmware updates (version high byte 2), as the command line's.
        simOptions.wiredVersion = kSimulatedWiredVersion;
        // Checked when the command line was read, so it cannot fail here.
        sim::ParseFaultText(options_.simFaults.toStdString(), simOptions);
        mouse_ = std::make_unique<sim::VirtualMouse>(*clock_, simOptions);
        if (options_.screenshot.isEmpty()) {
            mouse_->ScheduleDemoEvents();
        }
        environment.backend = mouse_.get();
    } else {
        platform_ = CreatePlatformHidBackend();
        environment.backend = platform_.get();
    }
    window_ = std::make_unique<CTarvexDlg>(environment);
    window_->OnInitDialog();
    return true;
}

int CTarvexApp::InitInstance() {
    if (options_.screenshot.isEmpty()) {
        if (ForwardToRunningCopy(instanceName_)) {
            return 0;
        }
        ListenForOtherCopies();
    }
    CreateMainWindow();
    if (!options_.screenshot.isEmpty()) {
        const QImage image = window_->Render();
        if (!image.save(options_.screenshot, "PNG")) {
            std::fprintf(stderr, "tarvex: cannot write the screenshot to %s\n",
                         qPrintable(options_.screenshot));
            return 1;
        }
        return 0;
    }
    QObject::connect(window_.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
    QApplication::setQuitOnLastWindowClosed(false);
    WatchEndRequests();
    ShowMainWindow();
    return QApplication::exec();
}

void CTarvexApp::WatchEndRequests() {
    // Asked to end from outside: the way the tray's exit item ends it, so pending saves are
    // written. A session that ends asks for its data first: the same save, then the end.
    WatchTerminationRequests(this, [this] {
        if (window_ != nullptr) {
            window_->SendMessage(kMsgTrayExit, 0, 0);
        }
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
        if (window_ != nullptr) {
            window_->SaveNow();
        }
    });
}

void CTarvexApp::ShowMainWindow() {
    if (options_.minimized) {
        // In the tray when there is one, else minimised on the task bar: never out of reach.
        window_->HideToTray();
    } else {
        window_->show();
    }
    window_->ShowStartupNotices();
    if (options_.firmwareUpdate) {
        // Posted: the dialog opens from the event loop, once start-up is over and the window
        // is showing.
        window_->PostMessage(kMsgFirmware, 0, ui::kNoticeClicked);
    }
}

}  // namespace tarvex::app
