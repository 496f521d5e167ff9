// The firmware dialog opened from the main window (message 2055) on the virtual mouse and the
// virtual clock: a whole update with the window's events flowing between its transfers, the
// close controls while it runs, the mouse's restart and the cable pulled in the middle, the
// refusals without the cable and with images that cannot be used, and `--firmware-update`.
// And the pictures of the dialog before, during and after an update at the three UI scales.

#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/AppOptions.h"
#include "app/CTarvexApp.h"
#include "app/maintenance/CCheckFWDlg.h"
#include "app/maintenance/FirmwareController.h"
#include "device/maintenance/FirmwareHeader.h"
#include "device/maintenance/FirmwarePackage.h"
#include "device/maintenance/FlashLayout.h"
#include "ui/controls/CStaticProgressBar.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

constexpr std::uint16_t kUpdateModeVersion = 0x0210;
constexpr std::uint16_t kNormalVersion = 0x0110;
// A message and a timer of the main window that only these tests use: they show the window
// handling its events while the update runs.
constexpr int kProbeMessage = 9001;
constexpr int kProbeTimer = 901;

QString Hex8(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

class FirmwareDialogTest : public AppTest {
  protected:
    void TearDown() override {
        FirmwareController::SetPackage(nullptr);
        AppTest::TearDown();
    }

    static sim::Options WiredMouse(std::uint16_t version = kUpdateModeVersion) {
        sim::Options options;
        options.plugged = {ConnectionMode::Wired};
        options.wiredVersion = version;
        return options;
    }

    // The firmware transfers (report 0xBF) the mouse saw, by operation.
    int FirmwareTransfers(const std::string& op = {}) const {
        const std::vector<sim::Transfer> transfers = mouse->Transfers();
        return static_cast<int>(
            std::count_if(transfers.begin(), transfers.end(), [&](const sim::Transfer& t) {
                return !t.bytes.empty() && t.bytes[0] == kReportFirmware &&
                       (op.empty() || t.op == op);
            }));
    }
    int SetFeatures() const {
        const std::vector<sim::Transfer> transfers = mouse->Transfers();
        return static_cast<int>(
            std::count_if(transfers.begin(), transfers.end(),
                          [](const sim::Transfer& t) { return t.op == "set_feature"; }));
    }

    // Opens the dialog through the window's message; `script` runs in place of its modal loop
    // (after the dialog's start) and the dialog is shown meanwhile, so that closing it shows.
    void OpenDialog(const std::function<void(CCheckFWDlg&)>& script) {
        modalAnswer = [this, script](ui::CDlgBase& dialog) -> int {
            if (auto* attention = dynamic_cast<ui::CAttentionDlg*>(&dialog)) {
                attentions.push_back(attention->title() + " | " + attention->message());
                return 1;
            }
            if (auto* firmware = dynamic_cast<CCheckFWDlg*>(&dialog)) {
                firmware->show();
                script(*firmware);
            }
            return 1;
        };
        window->SendMessage(kMsgFirmware, 0, ui::kNoticeClicked);
    }

    QString Text(int index) const { return window->LanguageText(index); }

    std::vector<QString> attentions;
};

// ---- a whole update ----------------------------------------------------------------------

TEST_F(FirmwareDialogTest, AWholeUpdateFillsTheBarWhileTheWindowKeepsHandlingItsEvents) {
    Start(WiredMouse());
    const FirmwarePackage& package = BuiltInFirmware();
    const std::uint32_t imageChecksum = ImageChecksum(package.image366);
    ASSERT_NE(mouse->RunningHeader().checksum, imageChecksum);

    // While the update runs, a message the window posts to itself is handled at every wait
    // (it posts itself again), and so is a timer of the window.
    CCheckFWDlg* running = nullptr;
    struct Sample {
        QString percent;
        unsigned bar;
        bool flag;
        bool wiredConnected;
    };
    std::vector<Sample> samples;
    window->OnMessage(kProbeMessage, [&](std::intptr_t, std::intptr_t) -> std::intptr_t {
        if (running != nullptr && running->running()) {
            samples.push_back({running->percentText(), running->bar()->progressValue(),
                               window->firmwareUpdateFlag(),
                               window->deviceState().IsConnected(ConnectionMode::Wired)});
            window->PostMessage(kProbeMessage, 0, 0);
        }
        return 0;
    });
    int ticks = 0;
    window->OnTimerId(kProbeTimer,
                      [&] { ticks += running != nullptr && running->running() ? 1 : 0; });

    bool closedWhileRunning = false;
    OpenDialog([&](CCheckFWDlg& dialog) {
        EXPECT_EQ(dialog.size(), QSize(429, 200));
        EXPECT_EQ(dialog.imageChecksumText(), "CS1:" + Hex8(imageChecksum));
        EXPECT_EQ(dialog.deviceChecksumText(), "");
        EXPECT_EQ(dialog.TimerInterval(CCheckFWDlg::kTimerStart), 100);
        EXPECT_EQ(ui::OpenDialogTable::At(0), &dialog);
        EXPECT_EQ(FirmwareTransfers(), 0);  // nothing goes out before timer 1

        running = &dialog;
        window->PostMessage(kProbeMessage, 0, 0);
        window->SetTimer(kProbeTimer, 0);
        // The close controls and Escape, tried at the first wait, do nothing.
        bool tried = false;
        window->OnMessage(kProbeMessage + 1, [&](std::intptr_t, std::intptr_t) -> std::intptr_t {
            if (!tried && dialog.running()) {
                tried = true;
                dialog.SendMessage(ui::kMsgClose, 0, ui::kNoticeClicked);
                dialog.SendMessage(ui::kMsgCancel, 0, ui::kNoticeClicked);
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&dialog, &escape);
                closedWhileRunning = !dialog.isVisible();
            }
            return 0;
        });
        window->PostMessage(kProbeMessage + 1, 0, 0);

        dialog.FireTimer(CCheckFWDlg::kTimerStart);
        EXPECT_TRUE(tried);
        EXPECT_FALSE(dialog.IsTimerActive(CCheckFWDlg::kTimerStart));  // it fires once
        EXPECT_EQ(dialog.outcome(), FirmwareOutcome::Updated);
        const int total = 5 * static_cast<int>(package.image366.size() / kFlashBlock);
        EXPECT_EQ(dialog.bar()->maximum(), static_cast<unsigned>(total));
        EXPECT_EQ(dialog.bar()->progressValue(), dialog.bar()->maximum());
        EXPECT_EQ(dialog.percentText(), "100.0%");
        EXPECT_EQ(dialog.statusText(), Text(kTextUpToDate));
        EXPECT_EQ(dialog.deviceChecksumText(), "Device CS:" + Hex8(imageChecksum));
        EXPECT_TRUE(dialog.isVisible());

        // Once it has ended the close button closes it.
        dialog.SendMessage(ui::kMsgCancel, 0, ui::kNoticeClicked);
        EXPECT_FALSE(dialog.isVisible());
        // The probe still posted must not reach the dialog once it is gone.
        running = nullptr;
    });
    window->KillTimer(kProbeTimer);

    EXPECT_EQ(ModalCount("CCheckFWDlg"), 1);
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_EQ(mouse->RunningHeader().checksum, imageChecksum);
    EXPECT_TRUE(mouse->FlashLocked());

    // The window ran between the update's steps and saw the bar move.
    EXPECT_GT(ticks, 100);
    std::set<unsigned> bars;
    for (const Sample& sample : samples) {
        bars.insert(sample.bar);
    }
    EXPECT_GT(bars.size(), 100u);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](const Sample& s) {
        return s.percent != "" && s.percent != "0%" && s.percent != "100.0%";
    }));
    // The restart took the cable device off the bus while the flag was set: the window saw it
    // gone and went on; its return cleared the flag.
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(),
                            [](const Sample& s) { return !s.wiredConnected; }));
    EXPECT_TRUE(
        std::any_of(samples.begin(), samples.end(), [](const Sample& s) { return s.flag; }));
    EXPECT_FALSE(window->ended());
    EXPECT_FALSE(window->firmwareUpdateFlag());
    ProcessPostedEvents();
    EXPECT_TRUE(window->deviceState().IsConnected(ConnectionMode::Wired));
    EXPECT_FALSE(window->ended());
    EXPECT_TRUE(attentions.empty());
}

TEST_F(FirmwareDialogTest, TheCheckAloneSaysWhyNothingIsWritten) {
    struct Case {
        const char* name;
        std::uint16_t version;
        bool upToDate;
        int statusText;
        int firmwareTransfers;  // the header read: one request and its reply
    };
    const Case cases[] = {
        {"not in update mode", kNormalVersion, false, kTextNotUpdateMode, 0},
        {"already up to date", kUpdateModeVersion, true, kTextUpToDate, 2},
    };
    const FirmwarePackage& package = BuiltInFirmware();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        mouse.reset();
        sim::Options options = WiredMouse(c.version);
        if (c.upToDate) {
            options.initialHighImage.assign(package.image366.begin(), package.image366.end());
        }
        Start(options);
        std::optional<FirmwareOutcome> outcome;
        OpenDialog([&](CCheckFWDlg& dialog) {
            dialog.FireTimer(CCheckFWDlg::kTimerStart);
            outcome = dialog.outcome();
            EXPECT_EQ(dialog.statusText(), Text(c.statusText));
            EXPECT_EQ(dialog.deviceChecksumText(),
                      c.upToDate ? "Device CS:" + Hex8(ImageChecksum(package.image366)) : "");
            EXPECT_EQ(dialog.percentText(), "");
            EXPECT_EQ(dialog.bar()->progressValue(), 0u);
        });
        EXPECT_EQ(outcome, c.upToDate ? FirmwareOutcome::UpToDate : FirmwareOutcome::NotUpdateMode);
        EXPECT_EQ(FirmwareTransfers(), c.firmwareTransfers);
    }
}

// ---- the cable ---------------------------------------------------------------------------

TEST_F(FirmwareDialogTest, WithoutTheCableTheNoticeShowsAndNothingIsSent) {
    struct Case {
        const char* name;
        std::vector<ConnectionMode> plugged;
    };
    const Case cases[] = {
        {"receiver", {ConnectionMode::Receiver}}, {"ble", {ConnectionMode::Ble}}, {"no mouse", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        mouse.reset();
        modals.clear();
        attentions.clear();
        sim::Options options = WiredMouse();
        options.plugged = c.plugged;
        Start(options);
        mouse->ClearTransfers();
        OpenDialog([](CCheckFWDlg&) { ADD_FAILURE() << "the firmware dialog opened"; });
        EXPECT_EQ(ModalCount("CCheckFWDlg"), 0);
        ASSERT_EQ(attentions.size(), 1u);
        EXPECT_EQ(attentions[0],
                  Text(kTextAttentionTitle) + " | " + Text(FirmwareController::kTextNeedsCable));
        EXPECT_EQ(SetFeatures(), 0);
        EXPECT_FALSE(window->firmwareUpdateFlag());
    }
}

TEST_F(FirmwareDialogTest, TheCablePulledInTheMiddleEndsTheProgramOnceTheUpdateGaveUp) {
    sim::Options options = WiredMouse();
    options.unplugAfterUpdateReports = 200;  // long before the restart
    Start(options);
    bool visibleAfterTheClose = true;
    OpenDialog([&](CCheckFWDlg& dialog) {
        dialog.FireTimer(CCheckFWDlg::kTimerStart);
        EXPECT_EQ(dialog.outcome(), FirmwareOutcome::MouseWentAway);
        EXPECT_EQ(dialog.statusText(), Text(kTextMouseWentAway));
        visibleAfterTheClose = dialog.isVisible();
    });
    // The window ended with the mouse gone and asked the dialog to close: it closed when the
    // update had ended, not in the middle of it.
    EXPECT_TRUE(window->ended());
    EXPECT_FALSE(visibleAfterTheClose);
    EXPECT_FALSE(window->firmwareUpdateFlag());
}

// ---- images that cannot be used ----------------------------------------------------------

TEST_F(FirmwareDialogTest, AnImageThatCannotBeUsedIsSaidAndNothingIsSent) {
    const FirmwarePackage& builtIn = BuiltInFirmware();
    const std::vector<std::uint8_t> tooLarge366(kHighImageLimit + 1, 0x5A);
    const std::vector<std::uint8_t> tooLarge367(kLowImageLimit + 1, 0x5A);
    const std::vector<std::uint8_t> header(FirmwareHeader::kSize - 1, 0x00);
    struct Case {
        const char* name;
        std::span<const std::uint8_t> image366;
        std::span<const std::uint8_t> image367;
    };
    const Case cases[] = {
        {"image 366 too large", tooLarge366, builtIn.image367},
        {"image 366 shorter than its header", header, builtIn.image367},
        {"image 366 missing", {}, builtIn.image367},
        {"image 367 too large", builtIn.image366, tooLarge367},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        mouse.reset();
        modals.clear();
        attentions.clear();
        FirmwarePackage package = builtIn;
        package.image366 = c.image366;
        package.image367 = c.image367;
        FirmwareController::SetPackage(&package);
        Start(WiredMouse());
        mouse->ClearTransfers();
        OpenDialog([&](CCheckFWDlg& dialog) {
            EXPECT_FALSE(dialog.imagesUsable());
            dialog.FireTimer(CCheckFWDlg::kTimerStart);
            EXPECT_FALSE(dialog.outcome());
            EXPECT_EQ(dialog.statusText(), "App File is Error!");
        });
        ASSERT_EQ(attentions.size(), 1u);
        EXPECT_EQ(attentions[0], " | App File is Error!");
        EXPECT_EQ(SetFeatures(), 0);
    }
}

// ---- the texts -----------------------------------------------------------------------------

TEST_F(FirmwareDialogTest, StatusLinesPutTheTextAndTheNumbersInTheirPlaces) {
    Start(WiredMouse());
    const ui::UiContext& context = window->context();
    struct Case {
        FirmwareStatus status;
        QString expected;
    };
    const Case cases[] = {
        {{kTextErasingWriting, "%s(%d/%d)", {12, 1419}}, Text(kTextErasingWriting) + "(12/1419)"},
        {{kTextWaiting, "%s  ....%d", {20}}, Text(kTextWaiting) + "  ....20"},
        {{kTextRestarting, "%s  ....3", {}}, Text(kTextRestarting) + "  ....3"},
        {{kTextUpToDate, "%s", {}}, Text(kTextUpToDate)},
        // A number the format has no place for is left out; a place without a number stays
        // empty; a status without a language text carries its whole message.
        {{kTextVerifying, "%s(%d/%d)", {7}}, Text(kTextVerifying) + "(7/)"},
        {{-1, "demonstration package only", {}}, "demonstration package only"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCheckFWDlg::StatusText(c.status, context), c.expected);
    }
}

// ---- the command line ----------------------------------------------------------------------

TEST_F(FirmwareDialogTest, FirmwareUpdateOptionOpensTheDialogOnceStarted) {
    const AppOptionsResult parsed = ParseAppOptions({"--simulate", "--firmware-update"}, {});
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->firmwareUpdate);
    EXPECT_FALSE(ParseAppOptions({"--simulate"}, {}).options->firmwareUpdate);
    EXPECT_NE(AppUsage().indexOf("--firmware-update"), -1);

    InstallLanguageFiles();
    AppOptions options = *parsed.options;
    options.virtualClock = true;
    options.dataDir = QString::fromStdString(dir.path().string());
    CTarvexApp app(options,
                   "tarvex-test-firmware-" + QString::number(QCoreApplication::applicationPid()));
    ASSERT_TRUE(app.CreateMainWindow());
    std::optional<FirmwareOutcome> outcome;
    modalAnswer = [&](ui::CDlgBase& dialog) -> int {
        if (auto* firmware = dynamic_cast<CCheckFWDlg*>(&dialog)) {
            firmware->FireTimer(CCheckFWDlg::kTimerStart);
            outcome = firmware->outcome();
        }
        return 1;
    };
    app.ShowMainWindow();
    EXPECT_EQ(ModalCount("CCheckFWDlg"), 0);  // not inside the start-up itself
    EXPECT_TRUE(ProcessEventsUntil([&] { return outcome.has_value(); }));
    // The program's virtual mouse takes updates.
    EXPECT_EQ(outcome, FirmwareOutcome::Updated);
    EXPECT_FALSE(app.window()->ended());
}

// ---- gallery -------------------------------------------------------------------------------

TEST_F(FirmwareDialogTest, GalleryBeforeDuringAndAfterAnUpdateAtEachScale) {
    const FirmwarePackage& package = BuiltInFirmware();
    const std::uint32_t checksum = ImageChecksum(package.image366);
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        window.reset();
        mouse.reset();
        Start(WiredMouse(), scale);
        CCheckFWDlg dialog(
            window->context(), package, [](FirmwareObserver&) { return FirmwareOutcome::Updated; },
            window.get());
        dialog.Initialize();
        EXPECT_EQ(dialog.size(),
                  QSize(static_cast<int>(429 * scale), static_cast<int>(200 * scale)));
        EXPECT_TRUE(PictureOf(dialog).save(GalleryPath("firmware-dialog-before", scale)));

        const int total = 5 * static_cast<int>(package.image366.size() / kFlashBlock);
        dialog.DeviceChecksum(0x1c2d3e4fu);
        dialog.Progress(0, total, "0%");
        dialog.Status({kTextWritingApplication, "%s", {}});
        dialog.Progress(total * 2 / 5, total, "40.0%");
        EXPECT_NEAR(dialog.bar()->BarWidth(), 389 * 0.4, 1.0);  // the bar picture's units
        EXPECT_TRUE(PictureOf(dialog).save(GalleryPath("firmware-dialog-during", scale)));

        dialog.Progress(total, total, "100.0%");
        dialog.Status({kTextUpToDate, "%s", {}});
        dialog.DeviceChecksum(checksum);
        EXPECT_TRUE(PictureOf(dialog).save(GalleryPath("firmware-dialog-after", scale)));
    }
}

}  // namespace
}  // namespace tarvex::app::test
