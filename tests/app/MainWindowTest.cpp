// The main window's life: start-up, the keyboard filter, devices coming and going, the mouse's
// own changes with the on-screen display, the link indicator, and a second copy of the program.
#include <QCoreApplication>
#include <QUuid>
#include <filesystem>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/AppOptions.h"
#include "app/COSDDialog.h"
#include "app/CTarvexApp.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

namespace fs = std::filesystem;

TEST(UiScale, FollowsTheScreenSize) {
    struct Case {
        int width, height;
        double scale;
    };
    for (const Case& c : {Case{2560, 1400, 1.5}, Case{1920, 1050, 1.0}, Case{3840, 2100, 2.0},
                          Case{2400, 1700, 1.5}, Case{1920, 1200, 1.0}, Case{1800, 1300, 1.0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(ChooseUiScale(c.width, c.height), c.scale);
    }
}

TEST(UiScale, WindowIsCentredWithOffsetsCut) {
    EXPECT_EQ(MainWindowPlacement(1920, 1300, 1.5), QRect(114, 95, 1690, 1110));
    // Too large for the screen: placed at the corner.
    EXPECT_EQ(MainWindowPlacement(1000, 700, 1.0), QRect(0, 0, 1127, 740));
}

TEST(AppOptions, ReadsTheCommandLine) {
    const AppOptionsResult ok = ParseAppOptions(
        {"--simulate=wired,ble", "--virtual-clock", "--data-dir", "/d", "--screenshot=s.png"});
    ASSERT_TRUE(ok.options);
    EXPECT_TRUE(ok.options->simulate);
    EXPECT_EQ(ok.options->simulated,
              (std::vector<ConnectionMode>{ConnectionMode::Wired, ConnectionMode::Ble}));
    EXPECT_TRUE(ok.options->virtualClock);
    EXPECT_EQ(ok.options->dataDir, "/d");
    EXPECT_EQ(ok.options->screenshot, "s.png");

    for (const QStringList& bad : {QStringList{"--simulate=usb"}, QStringList{"--virtual-clock"},
                                   QStringList{"--data-dir"}, QStringList{"--frobnicate"}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        const AppOptionsResult result = ParseAppOptions(bad);
        EXPECT_FALSE(result.options);
        EXPECT_FALSE(result.error.isEmpty());
    }
}

using MainWindow = AppTest;

TEST_F(MainWindow, FirstStartWithoutFilesCreatesTheDefaults) {
    Start({}, 1.0, /*languageFiles=*/false);
    for (const char* name : {"config.ini", "default0.psf", "default1.psf", "default2.psf",
                             "default3.psf", "default4.psf"}) {
        EXPECT_TRUE(fs::exists(dir.path() / "config" / name)) << name;
    }
    EXPECT_EQ(window->CurrentSlot(), 0);
    EXPECT_EQ(window->size(), QSize(1127, 740));
}

TEST_F(MainWindow, WindowSizeFollowsTheScale) {
    Start({}, 1.5);
    EXPECT_EQ(window->size(), QSize(1690, 1110));
}

TEST_F(MainWindow, EnterAndEscapeAreSwallowedAndTheSupportSequenceShowsItsText) {
    Start();
    EXPECT_TRUE(window->FilterKey(Qt::Key_Return));
    EXPECT_TRUE(window->FilterKey(Qt::Key_Escape));
    EXPECT_FALSE(window->ended());

    struct Case {
        const char* keys;
        int shown;
    };
    // H restarts the sequence wherever it does not continue it; any other key, Escape
    // included, starts over.
    for (const Case& c :
         {Case{"HJNQVHJNQV", 1}, Case{"HJNHJNQVHJNQV", 1}, Case{"HJNQVAHJNQV", 0},
          Case{"HJNQV\x1bHJNQV", 0}, Case{"HJNQVHJNQVHJNQVHJNQV", 2}, Case{"URGWHURGWH", 0}}) {
        SCOPED_TRACE(c.keys);
        modals.clear();
        window->FilterKey(Qt::Key_Escape);
        for (const char* key = c.keys; *key != 0; ++key) {
            window->FilterKey(*key == '\x1b' ? Qt::Key_Escape : Qt::Key_A + (*key - 'A'));
        }
        EXPECT_EQ(ModalCount("CAttentionDlg"), c.shown);
    }
}

TEST_F(MainWindow, CloseButtonAndAWindowManagerCloseEndTheProgram) {
    Start();
    Click(kMsgCloseWindow);
    EXPECT_TRUE(window->ended());

    window.reset();
    Start();
    window->show();
    window->close();  // without a tray there is nowhere to hide
    EXPECT_TRUE(window->ended());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, PullingTheOnlyDeviceEndsTheProgramUnlessAnUpdateRuns) {
    for (const bool updating : {false, true}) {
        SCOPED_TRACE(updating ? "firmware update running" : "plain");
        Start();
        window->SetFirmwareUpdateFlag(updating);
        mouse->Unplug(ConnectionMode::Wired);
        ProcessEventsUntil([&] { return window->ended() || !window->firmwareUpdateFlag(); });
        ProcessPostedEvents();
        EXPECT_EQ(window->ended(), !updating);
        EXPECT_FALSE(window->firmwareUpdateFlag());
        window.reset();
    }
}

TEST_F(MainWindow, PullingOneOfTwoDevicesKeepsTheProgram) {
    sim::Options options;
    options.plugged = {ConnectionMode::Wired, ConnectionMode::Receiver};
    Start(options);
    mouse->Unplug(ConnectionMode::Wired);
    ProcessPostedEvents();
    EXPECT_FALSE(window->ended());
    EXPECT_FALSE(window->deviceState().IsConnected(ConnectionMode::Wired));
    EXPECT_TRUE(window->deviceState().IsConnected(ConnectionMode::Receiver));
}

TEST_F(MainWindow, ADpiChangeOfTheMouseShowsTheDisplayAndIsNotWrittenBack) {
    Start();
    mouse->ClearTransfers();
    const int levelBefore = window->CurrentImage().CurrentDPILevelValue;
    mouse->PressDpiButton();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->reportsApplied() >= 1; }));
    ProcessPostedEvents();  // the display's message is posted behind the report

    EXPECT_NE(window->CurrentImage().CurrentDPILevelValue, levelBefore);
    ASSERT_NE(window->osd(), nullptr);
    EXPECT_EQ(window->osd()->levelText(),
              QString("DPI-%1").arg(window->CurrentImage().CurrentDPILevelValue + 1));
    EXPECT_EQ(window->osd()->rateText(), "1000Hz");
    EXPECT_TRUE(window->IsTimerActive(kTimerOsd));

    // Whatever the window writes next, the level the mouse chose is not sent back.
    window->SetWritePending(1);
    window->StartApplyTimer();
    RunApplyTimer();
    const std::vector<int> sent = CommandsSent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), static_cast<int>(Command::WriteDpiLevels)), 0);
}

TEST_F(MainWindow, TheDisplayClosesFiveTicksAfterItsLastRefresh) {
    Start();
    window->SendMessage(kMsgOsd, 1, 0);
    ASSERT_NE(window->osd(), nullptr);
    const COSDDialog* display = window->osd();
    for (int tick = 0; tick < 3; ++tick) {
        window->FireTimer(kTimerOsd);
    }
    // A second change while it is open refreshes the same display and its countdown.
    window->SendMessage(kMsgOsd, 1, 0);
    EXPECT_EQ(window->osd(), display);
    EXPECT_EQ(window->osdCountdown(), 5);
    for (int tick = 0; tick < 5; ++tick) {
        window->FireTimer(kTimerOsd);
        EXPECT_NE(window->osd(), nullptr) << tick;
    }
    window->FireTimer(kTimerOsd);
    EXPECT_EQ(window->osd(), nullptr);
    EXPECT_FALSE(window->IsTimerActive(kTimerOsd));

    // Another wParam is not the display's.
    window->SendMessage(kMsgOsd, 0, 0);
    EXPECT_EQ(window->osd(), nullptr);
}

TEST(OsdDialog, PlacesItsLinesByTheirLength) {
    struct Case {
        const char* face;
        const char* dpi;
        const char* rate;
        double scale;
        int dpiX, rateX;
    };
    for (const Case& c : {Case{"DejaVu Sans", "16000", "1000Hz", 1.0, 16, 50},
                          Case{"宋体", "16000", "125Hz", 1.0, 34, 57},
                          Case{"DejaVu Sans", "800", "8000Hz", 2.0, 100, 100},
                          Case{"宋体", "1600", "250Hz", 1.5, 66, 85}}) {
        SCOPED_TRACE(std::string(c.face) + " " + c.dpi + " " + c.rate);
        COSDDialog display(QString::fromUtf8(c.face), c.scale);
        display.SetTexts("DPI-1", c.dpi, c.rate);
        EXPECT_EQ(display.DpiTextOrigin().x(), c.dpiX);
        EXPECT_EQ(display.RateTextOrigin().x(), c.rateX);
    }
}

TEST(OsdDialog, PaintsWhiteTextOnItsGround) {
    COSDDialog display("DejaVu Sans", 2.0);
    display.resize(360, 280);
    display.SetTexts("DPI-2", "1600", "1000Hz");
    const QImage image = display.Render();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0xA4, 0x49, 0xA4));
    int white = 0;
    for (int y = 88; y < 88 + 96; ++y) {
        for (int x = 0; x < 360; ++x) {
            white += image.pixelColor(x, y) == Qt::white ? 1 : 0;
        }
    }
    EXPECT_GT(white, 100);
}

TEST_F(MainWindow, WithoutAnyDeviceTheLinkTimerShowsTheNoDeviceNotice) {
    sim::Options options;
    options.plugged = {};
    Start(options);
    EXPECT_TRUE(window->IsTimerActive(kTimerLink));
    EXPECT_EQ(window->TimerInterval(kTimerLink), 2000);
    window->FireTimer(kTimerLink);
    EXPECT_FALSE(window->IsTimerActive(kTimerLink));
    const auto notices = window->findChildren<ui::CAttentionDlg*>();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front()->message(), window->LanguageText(155));
    EXPECT_TRUE(notices.front()->windowFlags() & Qt::WindowStaysOnTopHint);

    // A write that finds no mouse adds its own notice once, however often it is tried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        window->SetWritePending(1);
        window->StartApplyTimer();
        RunApplyTimer();
    }
    EXPECT_EQ(window->findChildren<ui::CAttentionDlg*>().size(), 2);
    EXPECT_TRUE(mouse->Transfers().empty());
}

TEST_F(MainWindow, OfflineNoticeShowsOnlyWhileTheReceiverAloneHasNoMouse) {
    sim::Options options;
    options.plugged = {ConnectionMode::Receiver};
    Start(options);
    window->deviceState().mouseOnline = false;
    window->FireTimer(kTimerLink);
    EXPECT_EQ(window->linkIndicator(), 2);

    window->deviceState().mouseOnline = true;
    window->SetTimer(kTimerLink, 100);
    window->FireTimer(kTimerLink);
    EXPECT_EQ(window->linkIndicator(), 1);
}

TEST_F(MainWindow, BatteryTimerShowsTheLevelAndResetsAnImpossibleOne) {
    Start();
    EXPECT_TRUE(window->IsTimerActive(kTimerBattery));
    window->deviceState().battery = 150;
    window->FireTimer(kTimerBattery);
    EXPECT_EQ(window->deviceState().battery, 0);
}

TEST_F(MainWindow, ASecondCopyBringsTheFirstToTheFront) {
    InstallLanguageFiles();
    const QString name = "tarvex-test-" + QUuid::createUuid().toString(QUuid::Id128);
    AppOptions options;
    options.simulate = true;
    options.simulated = {ConnectionMode::Wired};
    options.virtualClock = true;
    options.dataDir = QString::fromStdString(dir.path().string());
    CTarvexApp first(options, name);
    ASSERT_TRUE(first.ListenForOtherCopies());
    ASSERT_TRUE(first.CreateMainWindow());
    EXPECT_FALSE(first.window()->isVisible());

    EXPECT_TRUE(CTarvexApp::ForwardToRunningCopy(name));
    EXPECT_TRUE(ProcessEventsUntil([&] { return first.window()->isVisible(); }));
    // Without a running copy nobody answers.
    EXPECT_FALSE(CTarvexApp::ForwardToRunningCopy(name + "-none"));
}

TEST_F(MainWindow, AShowRequestAsksTheMouseOnlyWhenItWasOffline) {
    Start();
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        window->hide();
        window->deviceState().mouseOnline = online;
        mouse->ClearTransfers();
        window->SendMessage(kMsgShowRequest, 0, 0);
        EXPECT_TRUE(window->isVisible());
        int statusQueries = 0;
        for (const sim::Transfer& transfer : mouse->Transfers()) {
            statusQueries += transfer.op == "get_feature" && transfer.bytes.at(0) == kReportStatus;
        }
        EXPECT_EQ(statusQueries, online ? 0 : 1);
        EXPECT_EQ(mouse->Transfers().size(), online ? 0u : 1u);
    }
}

TEST_F(MainWindow, APendingSaveIsWrittenAtShutdown) {
    Start();
    window->CurrentImage().CurrentDPILevelValue = 5;
    window->SetWritePending(1);
    window->StartApplyTimer();
    RunApplyTimer();
    EXPECT_TRUE(window->savePending());
    EXPECT_EQ(window->TimerInterval(kTimerSave), 10000);
    window.reset();

    ProfileStore reread(dir.DataFolder(), LanguageTable{});
    reread.ReadAppSettings();
    EXPECT_EQ(reread.CurrentProfile().CurrentDPILevelValue, 5);
}

}  // namespace
}  // namespace tarvex::app::test
