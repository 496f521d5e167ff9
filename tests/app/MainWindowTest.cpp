// The main window's life: start-up, the keyboard filter, devices coming and going, the mouse's
// own changes with the on-screen display, the link indicator, and a second copy of the program.
#include <QCoreApplication>
#include <QUuid>
#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/AppOptions.h"
#include "app/COSDDialog.h"
#include "app/CTarvexApp.h"
#include "device/MouseSession.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

namespace fs = std::filesystem;

// Drives the main window through the AppTest fixture and a simulated mouse, and checks what each
// scenario leaves behind. Start builds a window over a temporary data folder. Each test then acts
// on the window with FilterKey, SendMessage, Click or FireTimer, or changes the virtual mouse, and
// pumps the event loop with ProcessEventsUntil and ProcessPostedEvents. Only then does it check
// the window's state, its notices, the frames the mouse received, or the files read back through a
// fresh ProfileStore. Window timers are fired by hand with FireTimer or RunApplyTimer, and a test
// that starts the window again resets the old one first.
TEST(UiScale, FollowsTheScreenSize) {
    struct Case {
        int width, height;
        double scale;
    };
    // Each case ties one screen size to the scale ChooseUiScale must return. Only this table is
    // asserted, not a formula: 2400x1700 still gives 1.5, while 1920x1200 and 1800x1300 give 1.0.
    for (const Case& c : {Case{2560, 1400, 1.5}, Case{1920, 1050, 1.0}, Case{3840, 2100, 2.0},
                          Case{2400, 1700, 1.5}, Case{1920, 1200, 1.0}, Case{1800, 1300, 1.0}}) {
        // Names the screen size so that a failure inside the loop shows which case broke.
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(ChooseUiScale(c.width, c.height), c.scale);
    }
}

TEST(UiScale, WindowIsCentredWithOffsetsCut) {
    // At scale 1.5 the base size 1127x740 becomes 1690x1110, with 1690.5 cut to 1690. The vertical
    // offset is (1300 - 1110) / 2 = 95.
    EXPECT_EQ(MainWindowPlacement(1920, 1300, 1.5), QRect(114, 95, 1690, 1110));
    // Too large for the screen: placed at the corner.
    EXPECT_EQ(MainWindowPlacement(1000, 700, 1.0), QRect(0, 0, 1127, 740));
}

TEST(AppOptions, ReadsTheCommandLine) {
    // The value of --data-dir comes as the next argument, while --simulate and --screenshot carry
    // theirs after '='. The simulate list keeps its order, wired before ble.
    const AppOptionsResult ok = ParseAppOptions(
        {"--simulate=wired,ble", "--virtual-clock", "--data-dir", "/d", "--screenshot=s.png"});
    ASSERT_TRUE(ok.options);
    EXPECT_TRUE(ok.options->simulate);
    EXPECT_EQ(ok.options->simulated,
              (std::vector<ConnectionMode>{ConnectionMode::Wired, ConnectionMode::Ble}));
    EXPECT_TRUE(ok.options->virtualClock);
    EXPECT_EQ(ok.options->dataDir, "/d");
    EXPECT_EQ(ok.options->screenshot, "s.png");

    // The cases are an unknown mode, --virtual-clock without --simulate, --data-dir with no value,
    // and an unknown flag. Each must give no options and a non-empty error text.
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
    // With no language files, the window must still come up on an empty folder. It writes
    // config.ini and five default profile files, selects slot 0, and opens at the unscaled
    // 1127x740.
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
    // 1127x740 times 1.5, with the width cut from 1690.5.
    EXPECT_EQ(window->size(), QSize(1690, 1110));
}

TEST_F(MainWindow, EnterAndEscapeAreSwallowedAndTheSupportSequenceShowsItsText) {
    Start();
    // FilterKey returning true means the key is consumed, so Enter and Escape never reach the
    // dialog's default handling, and neither of them ends the program.
    EXPECT_TRUE(window->FilterKey(Qt::Key_Return));
    EXPECT_TRUE(window->FilterKey(Qt::Key_Escape));
    EXPECT_FALSE(window->ended());

    // keys is the typed sequence, with '\x1b' for Escape. shown is how many support notices it
    // must open. For example, "HJNHJNQVHJNQV" gives 1: the second H cuts off the first HJN and
    // restarts, and the ten keys after it complete the sequence once.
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
        // Clearing the recorded modals and sending Escape puts each case at the start of the
        // sequence, whatever the previous case typed.
        modals.clear();
        window->FilterKey(Qt::Key_Escape);
        for (const char* key = c.keys; *key != 0; ++key) {
            // Maps 'A' to 'Z' onto Qt::Key_A to Qt::Key_Z, which Qt numbers consecutively.
            window->FilterKey(*key == '\x1b' ? Qt::Key_Escape : Qt::Key_A + (*key - 'A'));
        }
        EXPECT_EQ(ModalCount("CAttentionDlg"), c.shown);
    }
}

TEST_F(MainWindow, CloseButtonAndAWindowManagerCloseEndTheProgram) {
    Start();
    // The close button alone must end the program.
    Click(kMsgCloseWindow);
    EXPECT_TRUE(window->ended());

    // The fixture holds one window, so the first one is destroyed before Start builds a new one.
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
        // The flag is set before the unplug so that the removal already sees a firmware update in
        // progress.
        window->SetFirmwareUpdateFlag(updating);
        mouse->Unplug(ConnectionMode::Wired);
        // Waits for whichever comes first: the program ending, or the wired link leaving the
        // device state. ProcessPostedEvents then runs anything the removal posted before ended()
        // is read.
        ProcessEventsUntil([&] {
            return window->ended() || !window->deviceState().IsConnected(ConnectionMode::Wired);
        });
        ProcessPostedEvents();
        EXPECT_EQ(window->ended(), !updating);
        if (updating) {
            // A mouse leaves as several interfaces: their further removals keep the program
            // too, until the mouse is back.
            window->DeviceRemoved();
            EXPECT_FALSE(window->ended());
            EXPECT_TRUE(window->firmwareUpdateFlag());
            mouse->Plug(ConnectionMode::Wired);
            // Plugging the mouse back must clear the firmware update flag on its own.
            EXPECT_TRUE(ProcessEventsUntil([&] { return !window->firmwareUpdateFlag(); }));
            EXPECT_TRUE(window->deviceState().IsConnected(ConnectionMode::Wired));
            mouse->Unplug(ConnectionMode::Wired);
            // With the flag cleared, the next unplug of the only device ends the program again.
            EXPECT_TRUE(ProcessEventsUntil([&] { return window->ended(); }));
        }
        // Destroys the window so that the next iteration's Start begins from a fresh one.
        window.reset();
    }
}

TEST_F(MainWindow, PullingOneOfTwoDevicesKeepsTheProgram) {
    sim::Options options;
    options.plugged = {ConnectionMode::Wired, ConnectionMode::Receiver};
    Start(options);
    mouse->Unplug(ConnectionMode::Wired);
    // The removal reaches the window through its event queue, behind whatever the reader
    // threads queued meanwhile.
    EXPECT_TRUE(ProcessEventsUntil(
        [this] { return !window->deviceState().IsConnected(ConnectionMode::Wired); }));
    // Lets work posted during the removal run before the window is checked for having ended.
    ProcessPostedEvents();
    EXPECT_FALSE(window->ended());
    EXPECT_TRUE(window->deviceState().IsConnected(ConnectionMode::Receiver));
}

TEST_F(MainWindow, ADpiChangeOfTheMouseShowsTheDisplayAndIsNotWrittenBack) {
    Start();
    // Only the transfers after this point are counted, so the start-up writes cannot satisfy the
    // check at the end.
    mouse->ClearTransfers();
    const int levelBefore = window->CurrentImage().CurrentDPILevelValue;
    mouse->PressDpiButton();
    // The level changes through the mouse's own report, not through a write from the window.
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->reportsApplied() >= 1; }));
    ProcessPostedEvents();  // the display's message is posted behind the report

    EXPECT_NE(window->CurrentImage().CurrentDPILevelValue, levelBefore);
    ASSERT_NE(window->osd(), nullptr);
    // The level text counts from 1, so level index 0 shows "DPI-1".
    EXPECT_EQ(window->osd()->levelText(),
              QString("DPI-%1").arg(window->CurrentImage().CurrentDPILevelValue + 1));
    EXPECT_EQ(window->osd()->rateText(), "1000Hz");
    // The display's countdown runs on kTimerOsd, which the level change must start.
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
    // wParam 1 is the value that opens the display; wParam 0 below is ignored.
    window->SendMessage(kMsgOsd, 1, 0);
    ASSERT_NE(window->osd(), nullptr);
    const COSDDialog* display = window->osd();
    // Three ticks use up part of the first countdown before the refresh.
    for (int tick = 0; tick < 3; ++tick) {
        window->FireTimer(kTimerOsd);
    }
    // A second change while it is open refreshes the same display and its countdown.
    window->SendMessage(kMsgOsd, 1, 0);
    EXPECT_EQ(window->osd(), display);
    // The refresh sets the countdown back to 5, even though three ticks had passed.
    EXPECT_EQ(window->osdCountdown(), 5);
    // Ticks 1 to 5 after the refresh leave the display open. The sixth closes it and must also
    // stop its timer.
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
    // Each case fixes a face, the three texts and a scale. At scale 2.0 the short "800" and the
    // long "8000Hz" both start at x 100, while at 1.0 "16000" starts at 16. So the origins are not
    // plain multiples of the scale.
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
    // The corner pixel shows the ground colour, not text.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(0xA4, 0x49, 0xA4));
    int white = 0;
    // Rows 88 to 183 of the 360x280 render are the band counted here. More than 100 pure white
    // pixels there show that the texts were drawn in white.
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
    // With nothing plugged, the link check runs every 2000 ms.
    EXPECT_EQ(window->TimerInterval(kTimerLink), 2000);
    window->FireTimer(kTimerLink);
    // A single firing both stops the timer and opens the no-device notice with language text 155.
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
    // There are two notices: the link notice, plus one from the writes. The three write attempts
    // add only one.
    EXPECT_EQ(window->findChildren<ui::CAttentionDlg*>().size(), 2);
    // No attempt may reach the mouse.
    EXPECT_TRUE(mouse->Transfers().empty());
}

TEST_F(MainWindow, OfflineNoticeShowsOnlyWhileTheReceiverAloneHasNoMouse) {
    sim::Options options;
    options.plugged = {ConnectionMode::Receiver};
    Start(options);
    // The receiver alone is plugged, so mouseOnline alone decides the indicator: 2 while offline,
    // 1 once online.
    window->deviceState().mouseOnline = false;
    window->FireTimer(kTimerLink);
    EXPECT_EQ(window->linkIndicator(), 2);

    window->deviceState().mouseOnline = true;
    // Arms the link timer again at 100 ms before it is fired a second time.
    window->SetTimer(kTimerLink, 100);
    window->FireTimer(kTimerLink);
    EXPECT_EQ(window->linkIndicator(), 1);
}

TEST_F(MainWindow, BatteryTimerShowsTheLevelAndResetsAnImpossibleOne) {
    Start();
    EXPECT_TRUE(window->IsTimerActive(kTimerBattery));
    // 150 is out of the 0 to 100 battery range, so firing the timer must reset it to 0.
    window->deviceState().battery = 150;
    window->FireTimer(kTimerBattery);
    EXPECT_EQ(window->deviceState().battery, 0);
}

TEST_F(MainWindow, ASecondCopyBringsTheFirstToTheFront) {
    InstallLanguageFiles();
    // A random name keeps this copy from reaching any other copy that listens under a fixed name.
    const QString name = "tarvex-test-" + QUuid::createUuid().toString(QUuid::Id128);
    AppOptions options;
    options.simulate = true;
    options.simulated = {ConnectionMode::Wired};
    options.virtualClock = true;
    options.dataDir = QString::fromStdString(dir.path().string());
    CTarvexApp first(options, name);
    ASSERT_TRUE(first.ListenForOtherCopies());
    // The first copy listens before it creates its window, and its window starts hidden.
    ASSERT_TRUE(first.CreateMainWindow());
    EXPECT_FALSE(first.window()->isVisible());

    EXPECT_TRUE(CTarvexApp::ForwardToRunningCopy(name));
    // A successful forward must make the first copy show its window, which needs the event loop to
    // deliver the request.
    EXPECT_TRUE(ProcessEventsUntil([&] { return first.window()->isVisible(); }));
    // Without a running copy nobody answers.
    EXPECT_FALSE(CTarvexApp::ForwardToRunningCopy(name + "-none"));
}

TEST_F(MainWindow, AShowRequestAsksTheMouseOnlyWhenItWasOffline) {
    Start();
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        // Hiding first means the request itself must make the window visible.
        window->hide();
        window->deviceState().mouseOnline = online;
        mouse->ClearTransfers();
        window->SendMessage(kMsgShowRequest, 0, 0);
        EXPECT_TRUE(window->isVisible());
        int statusQueries = 0;
        for (const sim::Transfer& transfer : mouse->Transfers()) {
            // Counts feature reads whose first byte is the status report id.
            statusQueries += transfer.op == "get_feature" && transfer.bytes.at(0) == kReportStatus;
        }
        EXPECT_EQ(statusQueries, online ? 0 : 1);
        // The status query must be the only transfer, and an online mouse gets none at all.
        EXPECT_EQ(mouse->Transfers().size(), online ? 0u : 1u);
    }
}

TEST_F(MainWindow, APendingSaveIsWrittenAtShutdown) {
    Start();
    window->CurrentImage().CurrentDPILevelValue = 5;
    window->SetWritePending(1);
    window->StartApplyTimer();
    // The apply timer writes the change and leaves a save pending on kTimerSave at 10 s.
    RunApplyTimer();
    EXPECT_TRUE(window->savePending());
    EXPECT_EQ(window->TimerInterval(kTimerSave), 10000);
    // Destroying the window before the save timer fires must still write the pending save.
    window.reset();

    // A separate store reads the files back from disk, so the check does not rely on the window's
    // memory.
    ProfileStore reread(dir.DataFolder(), LanguageTable{});
    reread.ReadAppSettings();
    EXPECT_EQ(reread.CurrentProfile().CurrentDPILevelValue, 5);
}

// ---------------------------------------------------------------------------------------------
// Changes that no mouse could take, writes the mouse did not take, and a mouse sending garbage

constexpr int kDpiLevelFirst = 3290;   // the DPI level buttons, levels 0 to 7
constexpr size_t kDpiCurrentByte = 5;  // the current level in a DPI levels frame

// The DPI level frames the mouse received, with the device each went to.
std::vector<std::pair<ConnectionMode, int>> DpiLevelFrames(const sim::VirtualMouse& mouse) {
    std::vector<std::pair<ConnectionMode, int>> frames;
    for (const sim::Transfer& t : mouse.Transfers()) {
        // A frame counts only if it is a feature write long enough to hold byte 5, carries the
        // command report id, and names WriteDpiLevels in byte 1.
        if (t.op == "set_feature" && t.bytes.size() > kDpiCurrentByte &&
            t.bytes[0] == kReportCommand &&
            t.bytes[1] == static_cast<std::uint8_t>(Command::WriteDpiLevels)) {
            // Records the device the frame went to and the current level in byte 5.
            frames.emplace_back(t.mode, t.bytes[kDpiCurrentByte]);
        }
    }
    return frames;
}

std::vector<ui::CAttentionDlg*> NoticesSaying(const CTarvexDlg& window, const QString& text) {
    std::vector<ui::CAttentionDlg*> notices;
    for (ui::CAttentionDlg* notice : window.findChildren<ui::CAttentionDlg*>()) {
        // Hidden notices are skipped, so only notices the user would see are counted.
        if (notice->message() == text && notice->isVisible()) {
            notices.push_back(notice);
        }
    }
    return notices;
}

TEST_F(MainWindow, ADpiChangeWithNoMouseIsKeptAndSavedAtExit) {
    sim::Options options;
    options.plugged = {};
    Start(options);
    // Clicks the button for level 5, with no device at all.
    Click(kDpiLevelFirst + 5);
    RunApplyTimer();
    EXPECT_EQ(NoticesSaying(*window, window->LanguageText(kTextMouseUnreachable)).size(), 1u);
    // The change stays flagged for writing instead of being dropped.
    EXPECT_TRUE(window->IsWritePending(kFlagPerformance)) << "it waits for a mouse";
    EXPECT_TRUE(window->savePending());
    EXPECT_EQ(window->TimerInterval(kTimerSave), 10000);
    window.reset();

    ProfileStore reread(dir.DataFolder(), LanguageTable{});
    reread.ReadAppSettings();
    EXPECT_EQ(reread.CurrentProfile().CurrentDPILevelValue, 5);
    // The mouse received nothing, but the level reached the profile file.
    EXPECT_TRUE(mouse->Transfers().empty());
}

TEST_F(MainWindow, AChangeNoMouseCouldTakeGoesOutWhenTheMouseComesBack) {
    struct Case {
        const char* name;
        std::vector<ConnectionMode> plugged;
        // goAway takes the mouse out of reach, and comeBack brings it back. The target is the
        // device the delayed frames must go to.
        std::function<void(sim::VirtualMouse&)> goAway;
        std::function<void(sim::VirtualMouse&)> comeBack;
        ConnectionMode target;
        int level;  // another one each time: the data folder keeps what the last case saved
    };
    const Case cases[] = {
        {"the cable is plugged in",
         {},
         [](sim::VirtualMouse&) {},
         [](sim::VirtualMouse& m) { m.Plug(ConnectionMode::Wired); },
         ConnectionMode::Wired,
         5},
        {"the mouse comes online through the receiver",
         {ConnectionMode::Receiver},
         [](sim::VirtualMouse& m) { m.SetOnlineThroughReceiver(false); },
         [](sim::VirtualMouse& m) { m.SetOnlineThroughReceiver(true); },
         ConnectionMode::Receiver,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Options options;
        options.plugged = c.plugged;
        Start(options);
        c.goAway(*mouse);
        // The click must come only after the session knows the mouse is unreachable, or the write
        // could go out at once.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !window->session().CanReachMouse(); }));
        Click(kDpiLevelFirst + c.level);
        RunApplyTimer();
        ASSERT_TRUE(window->IsWritePending(kFlagPerformance));
        // Clears the record so that only the frames sent on the mouse's return are counted.
        mouse->ClearTransfers();

        c.comeBack(*mouse);
        // The mouse coming back must arm the apply timer by itself; the test does not start it.
        ASSERT_TRUE(ProcessEventsUntil([&] { return window->IsTimerActive(kTimerApply); }));
        RunApplyTimer();
        const std::vector<std::pair<ConnectionMode, int>> sent = DpiLevelFrames(*mouse);
        ASSERT_EQ(sent.size(), 2u) << "the X and the Y packet";
        for (const auto& [mode, level] : sent) {
            EXPECT_EQ(mode, c.target);
            EXPECT_EQ(level, c.level);
        }
        // The virtual mouse's stored dpiLevels[0] holds the level that was sent.
        EXPECT_EQ(mouse->Settings().dpiLevels[0], c.level);
        EXPECT_FALSE(window->IsWritePending(kFlagPerformance));
        // Both the window and the mouse are rebuilt for the next case, while the data folder
        // stays.
        window.reset();
        mouse.reset();
    }
}

TEST_F(MainWindow, AWriteTheMouseDidNotAcknowledgeShowsOneNotice) {
    Start();
    const QString text = window->LanguageText(kTextNotAcknowledged);
    ASSERT_FALSE(text.isEmpty());
    Click(kDpiLevelFirst + 4);
    RunApplyTimer();
    // The first write is acknowledged, so no notice may exist yet.
    EXPECT_TRUE(NoticesSaying(*window, text).empty()) << "the mouse took that one";

    mouse->SetNeverAcknowledge(true);
    // Three writes, all unacknowledged.
    for (const int level : {5, 6, 3}) {
        Click(kDpiLevelFirst + level);
        RunApplyTimer();
    }
    const std::vector<ui::CAttentionDlg*> notices = NoticesSaying(*window, text);
    ASSERT_EQ(notices.size(), 1u) << "one notice, however many writes failed";
    EXPECT_TRUE(notices.front()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(notices.front()->title(), window->LanguageText(kTextAttentionTitle));
    // The notice is not modal, so the window keeps running.
    EXPECT_EQ(ModalCount("CAttentionDlg"), 0) << "the window goes on";
    // The changes stay in the profile and are saved.
    EXPECT_EQ(window->CurrentImage().CurrentDPILevelValue, 3);
    EXPECT_TRUE(window->savePending());
}

TEST_F(MainWindow, GarbageFromTheMouseNeitherCrashesNorStoresValuesOutOfRange) {
    sim::Options options;
    options.plugged = {ConnectionMode::Wired, ConnectionMode::Receiver};
    // Fewer than a device queues, so that a reader that falls behind loses none.
    options.garbageReports = 200;
    options.garbagePeriod = std::chrono::milliseconds(10);
    // What the mouse will send: the reports with id 4 reach the window, once per device.
    int expected = 0;
    {
        // A preview mouse on its own clock, with the same options, is read to the end to count the
        // reports. The count holds only if the preview sends the same reports as the mouse started
        // below.
        VirtualClock otherClock;
        sim::VirtualMouse preview(otherClock, options);
        auto input = preview.Open("sim/wired/input");
        for (;;) {
            std::vector<std::uint8_t> buffer(kInputReportBytes, 0);
            size_t length = 0;
            // A read that returns anything but a report ends the preview.
            if (input->ReadInput(buffer, length, std::chrono::milliseconds(5000)) !=
                HidReadResult::Report) {
                break;
            }
            // Each report with the input id counts twice, once through each plugged device. For
            // example, 120 such reports give 240.
            expected += length > 0 && buffer[0] == kReportInput ? 2 : 0;
        }
    }
    ASSERT_GT(expected, 200);
    // Started once both readers listen, so that each gets every report.
    options.garbageReports = 0;
    Start(options);
    mouse->GarbageReports(200, std::chrono::milliseconds(10));
    // The loop waits for at least the expected count. The check after ProcessPostedEvents then
    // demands exactly that count, so no report may be applied twice.
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->reportsApplied() >= expected; }))
        << window->reportsApplied() << " of " << expected;
    ProcessPostedEvents();
    EXPECT_EQ(window->reportsApplied(), expected);

    // Upper bounds for the fields the garbage could reach: level 7, polling rate 6, lighting mode
    // 9.
    const auto inRange = [](const ProfileImage& p, const char* where) {
        SCOPED_TRACE(where);
        EXPECT_LE(p.CurrentDPILevelValue, 7);
        EXPECT_LE(p.PollingRateValue[0], 6);
        EXPECT_LE(p.Lighting1ModeValue[0], 9);
    };
    inRange(window->CurrentImage(), "in memory");
    EXPECT_LE(window->deviceState().battery, 100);
    EXPECT_LE(window->deviceState().charging, 2);
    // What goes back to the mouse is in range too, and what is saved reads back whole.
    window->SetWritePending(kFlagPerformance);
    window->StartApplyTimer();
    RunApplyTimer();
    EXPECT_LE(mouse->Settings().dpiLevels[0], 7);
    EXPECT_LE(mouse->Settings().lighting[1], 9);
    window.reset();
    ProfileStore reread(dir.DataFolder(), LanguageTable{});
    reread.ReadAppSettings();
    inRange(reread.CurrentProfile(), "saved");
    // No file in the config folder may have ".bad" anywhere in its path.
    for (const auto& entry : fs::directory_iterator(dir.path() / "config")) {
        EXPECT_EQ(entry.path().string().find(".bad"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace tarvex::app::test
