// The factory reset and the receiver pairing from the main window, on the virtual mouse: what
// the mouse got, what the profiles and their files hold afterwards, and the pairing dialog's
// wait stepped tick by tick (its timer fired by the test, never waited for). And the pictures
// of both dialogs at the three UI scales.

#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/maintenance/CFirmwareResetDlg.h"
#include "app/maintenance/CParingDlg.h"
#include "app/maintenance/ResetPairController.h"
#include "app/maintenance/ResetPairIds.h"
#include "device/MouseSession.h"
#include "device/SensorDpiTable.h"
#include "model/ProfileDefaults.h"
#include "model/ProfileImage.h"
#include "support/Bytes.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"
#include "ui/dialogs/CProgressBarDlg.h"

namespace tarvex::app::test {
namespace {

using tarvex::test::ReadBytes;

// Exercises the factory reset and the receiver pairing through the main window and the virtual
// mouse. AppTest's modalAnswer hook scripts each modal dialog as it opens: it reads the dialog,
// sends it keys or messages, and returns the value that becomes the result of the dialog's run.
// MakeProfilesTheUsers gives every profile non-default values and saves them. A reset can then be
// compared against both memory and the config folder's files, which FileOf and FolderBytes read.
// PairingRequests and the fixture's CommandFrames count what reached the mouse. The pairing
// dialog's tick timer is fired with FireTimer, so each waiting step is checked in turn.
constexpr std::uint16_t kOtherSensor = 0x3311;  // its default DPI levels differ from 0x3220's
// A slot other than 0, so a reset that touched slot 0 instead of the current slot would show up.
constexpr int kCurrentSlot = 2;

void SendKey(QWidget& widget, int key) {
    // sendEvent delivers the press at once, so its effect can be checked right after the call. No
    // release is sent.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

// Adds helpers for the maintenance dialogs on top of AppTest. pairingEnded counts how often a
// scripted pairing dialog finished.
class MaintenanceResetPairTest : public AppTest {
  protected:
    ProfileStore& store() { return window->store(); }
    QString Text(int index) { return window->LanguageText(index); }

    // Switches the sensor through the mouse's own report and waits until the window took it.
    void UseSensor(std::uint16_t sensorId) {
        // The change comes through the mouse's report, so the test waits until the store's sensor
        // id follows it.
        mouse->SetSensorCode(SensorCodeOfId(sensorId));
        ASSERT_TRUE(ProcessEventsUntil([&] { return store().sensorId() == sensorId; }));
    }

    // Every profile named and moved away from its defaults, all five shown, `kCurrentSlot`
    // current, and everything saved.
    void MakeProfilesTheUsers() {
        // All five slots are put in the show order.
        store().settings().SetShowOrder(kProfileCount, {0, 1, 2, 3, 4});
        for (int slot = 0; slot < kProfileCount; ++slot) {
            ProfileImage& image = store().profile(slot);
            image.SetPairValue(kPairProfileName,
                               u"Mine " + std::u16string(1, static_cast<char16_t>(u'0' + slot)));
            image.CurrentDPILevelValue = 5;
            image.DPIOffOnFlagValue = 0x0F;
            image.XYSettingValueX[1] = 40;
            image.DPILevelIndication[0] = 0x123456;
            image.PollingRateValue[0] = 1;
            image.Lighting1ModeValue[0] = 3;
            image.SetPairValue(kPairKeyDebounce, u"12");
            image.SetPairValue(kPairPowerDownTime, u"9");
        }
        // Saving after the selection puts both the values and the current slot on disk. RefreshAll
        // makes the window show the changed store.
        ASSERT_TRUE(store().SelectSlot(kCurrentSlot));
        ASSERT_TRUE(store().SaveAll());
        window->RefreshAll();
    }

    std::string FileOf(int slot) {
        // The raw bytes of one slot's profile file, used to prove that a file was not rewritten.
        return ReadBytes(dir.path() / "config" / ("default" + std::to_string(slot) + ".psf"));
    }
    std::vector<std::pair<std::string, std::string>> FolderBytes() {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "config")) {
            files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path()));
        }
        // Sorting by file name makes two snapshots comparable, whatever order the directory lists
        // them in.
        std::sort(files.begin(), files.end());
        return files;
    }
    ProfileImage Defaults(int slot, std::uint16_t sensorId) {
        ProfileImage image;
        // Builds the expected profile from scratch for a slot, the window's language and a sensor.
        ResetProfileToDefaults(image, slot, window->language(), sensorId);
        return image;
    }

    std::vector<ui::CAttentionDlg*> NoticesSaying(int text) {
        std::vector<ui::CAttentionDlg*> notices;
        for (ui::CAttentionDlg* notice : window->findChildren<ui::CAttentionDlg*>()) {
            // Compares with the language text for the index, and counts only visible notices.
            if (notice->message() == Text(text) && notice->isVisible()) {
                notices.push_back(notice);
            }
        }
        return notices;
    }

    // How many pairing requests reached the receiver.
    int PairingRequests() const {
        int count = 0;
        for (const sim::Transfer& transfer : mouse->Transfers()) {
            // Counts feature writes whose first byte is the pairing report id.
            count += transfer.op == "set_feature" && !transfer.bytes.empty() &&
                             transfer.bytes[0] == kReportPairing
                         ? 1
                         : 0;
        }
        return count;
    }
    bool OnlineThroughReceiver() { return window->resetPair().MouseOnlineThroughReceiver(); }

    // Runs `script` on the pairing dialog when it opens; the dialog's run answers its result.
    void ScriptPairing(std::function<void(CParingDlg&)> script) {
        modalAnswer = [this, script = std::move(script)](ui::CDlgBase& dialog) -> int {
            auto* pairing = dynamic_cast<CParingDlg*>(&dialog);
            // Any other dialog opened during the run is answered with 1.
            if (pairing == nullptr) {
                return 1;
            }
            // Connected before the script runs, so that any finish the script causes is counted.
            QObject::connect(pairing, &QDialog::finished, pairing, [this] { ++pairingEnded; });
            script(*pairing);
            return pairing->result();
        };
    }

    // The pairing panel's button, as the user reaches it: the panel opened first.
    void OpenPairing() {
        // Opens the panel only when it is collapsed, since a click on an open header could
        // collapse it again.
        if (!window->IsPanelExpanded(kHeaderPairing)) {
            Click(kHeaderPairing);
        }
        ASSERT_TRUE(window->IsPanelExpanded(kHeaderPairing));
        Click(kMsgPairing);
    }

    int pairingEnded = 0;
};

// ---- factory reset ---------------------------------------------------------------------------

TEST_F(MaintenanceResetPairTest, AResetKeepsTheNameResetsTheRestAndLeavesTheOtherProfilesAlone) {
    Start();
    UseSensor(kOtherSensor);
    MakeProfilesTheUsers();
    std::array<std::string, kProfileCount> files;
    for (int slot = 0; slot < kProfileCount; ++slot) {
        files[static_cast<size_t>(slot)] = FileOf(slot);
    }
    const ProfileTable before = store().profiles();
    // A change whose write has not gone out yet: the reset supersedes it.
    window->SetWritePending(kFlagPerformance);
    // Only the frames from the reset onward are counted.
    mouse->ClearTransfers();

    QString prompt;
    QString progressText;
    int endedBeforeEnter = -1;
    // For the confirmation, the hook records the prompt and checks that Escape neither finishes
    // the dialog nor lets a frame out. Return then answers OK. For the progress dialog, it records
    // the text.
    modalAnswer = [&](ui::CDlgBase& dialog) -> int {
        if (auto* confirm = dynamic_cast<CFirmwareResetDlg*>(&dialog)) {
            int ended = 0;
            QObject::connect(confirm, &QDialog::finished, confirm, [&ended] { ++ended; });
            prompt = confirm->Find<ui::CStaticText>(CFirmwareResetDlg::kIdPrompt)->caption();
            SendKey(*confirm, Qt::Key_Escape);  // swallowed
            endedBeforeEnter = ended;
            EXPECT_TRUE(CommandFrames().empty()) << "nothing goes out before the answer";
            SendKey(*confirm, Qt::Key_Return);  // OK
            return confirm->result();
        }
        if (auto* progress = dynamic_cast<ui::CProgressBarDlg*>(&dialog)) {
            progressText = progress->text();
        }
        return 1;
    };
    Click(kMsgFactoryReset);

    EXPECT_EQ(prompt, Text(kTextResetPrompt));
    EXPECT_EQ(endedBeforeEnter, 0) << "Escape does not end the confirmation";
    ASSERT_EQ(ModalCount("CFirmwareResetDlg"), 1);
    EXPECT_EQ(ModalCount("CProgressBarDlg"), 1);
    EXPECT_EQ(progressText, Text(kTextApplying));
    // One reset frame went to the mouse, which acknowledged it.
    const auto frames = CommandFrames();
    ASSERT_EQ(frames.size(), 1u);
    // Byte 1 names the command, and byte 5 must hold 0xFF.
    EXPECT_EQ(frames[0][1], static_cast<int>(Command::FactoryReset));
    EXPECT_EQ(frames[0][5], 0xFF);
    EXPECT_TRUE(NoticesSaying(kTextNotAcknowledged).empty());

    // The current profile: its defaults under the sensor the mouse has, and the user's name.
    ProfileImage expected = Defaults(kCurrentSlot, kOtherSensor);
    expected.SetPairValue(kPairProfileName, u"Mine 2");
    // The two sensors must give different defaults, or the check below could not tell which sensor
    // the reset used.
    ASSERT_NE(expected.XYSettingValueX, Defaults(kCurrentSlot, 0x3220).XYSettingValueX);
    EXPECT_EQ(store().profile(kCurrentSlot), expected);
    EXPECT_EQ(window->CurrentSlot(), kCurrentSlot);
    // A fresh store reads the files, proving that the reset profile was saved.
    ProfileStore reread(store().dataFolder(), window->language());
    reread.ReadAppSettings();
    EXPECT_EQ(reread.profile(kCurrentSlot), expected) << "its own file holds it";
    // The other four: memory and files as they were.
    for (int slot = 0; slot < kProfileCount; ++slot) {
        if (slot != kCurrentSlot) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(store().profile(slot), before[static_cast<size_t>(slot)]);
            EXPECT_EQ(FileOf(slot), files[static_cast<size_t>(slot)]);
        }
    }

    // The mouse holds what the profile says: the superseded change sends nothing, and a write
    // of every group sends only the lighting, which every first write after a baseline does.
    mouse->ClearTransfers();
    // Nothing goes out here, so the write flagged before the reset was cleared by it.
    window->WriteProfileNow();
    EXPECT_TRUE(CommandFrames().empty());
    for (const int flag : {kFlagButtons, kFlagPerformance, kFlagPower, kFlagSensorOptions}) {
        window->SetWritePending(flag);
    }
    window->WriteProfileNow();
    EXPECT_EQ(CommandsSent(), (std::vector<int>{static_cast<int>(Command::WriteLighting)}));
}

TEST_F(MaintenanceResetPairTest, ACancelledConfirmationSendsAndChangesNothing) {
    // The confirmation is closed with Cancel, then with Close. Each answer gets a fresh window,
    // mouse and modal record.
    for (const int answer : {ui::kMsgCancel, ui::kMsgClose}) {
        SCOPED_TRACE(answer);
        window.reset();
        mouse.reset();
        modals.clear();
        Start();
        MakeProfilesTheUsers();
        const auto folder = FolderBytes();
        const ProfileTable profiles = store().profiles();
        mouse->ClearTransfers();
        modalAnswer = [answer](ui::CDlgBase& dialog) -> int {
            // Sends the button's message as a click notice, as the dialog would get it from the
            // user.
            dialog.SendMessage(answer, 0, ui::kNoticeClicked);
            return dialog.result();
        };
        Click(kMsgFactoryReset);
        EXPECT_EQ(ModalCount("CFirmwareResetDlg"), 1);
        // No progress dialog opens, since nothing is applied.
        EXPECT_EQ(ModalCount("CProgressBarDlg"), 0);
        EXPECT_TRUE(mouse->Transfers().empty());
        EXPECT_EQ(store().profiles(), profiles);
        EXPECT_EQ(FolderBytes(), folder);
    }
}

TEST_F(MaintenanceResetPairTest, WithNoMouseToTakeItTheResetIsRefusedWithTheNotice) {
    struct Case {
        const char* name;
        std::vector<ConnectionMode> plugged;
        bool receiverOffline;
    };
    const Case cases[] = {
        {"nothing attached", {}, false},
        {"the receiver alone, the mouse offline", {ConnectionMode::Receiver}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        mouse.reset();
        modals.clear();
        sim::Options options;
        options.plugged = c.plugged;
        Start(options);
        if (c.receiverOffline) {
            mouse->SetOnlineThroughReceiver(false);
            ASSERT_TRUE(ProcessEventsUntil([&] { return !window->deviceState().mouseOnline; }));
        }
        // Changes profile 0 in memory only, so the table compared afterwards differs from what is
        // on disk.
        store().profile(0).CurrentDPILevelValue = 6;
        const ProfileTable profiles = store().profiles();
        const auto folder = FolderBytes();
        mouse->ClearTransfers();
        Click(kMsgFactoryReset);
        const std::vector<ui::CAttentionDlg*> notices = NoticesSaying(kTextMouseUnreachable);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0]->title(), Text(kTextAttentionTitle));
        EXPECT_TRUE(notices[0]->windowFlags() & Qt::WindowStaysOnTopHint);
        // The refusal opens neither the confirmation nor the progress dialog.
        EXPECT_TRUE(modals.empty()) << "no confirmation, no progress";
        EXPECT_TRUE(CommandFrames().empty());
        EXPECT_EQ(store().profiles(), profiles);
        EXPECT_EQ(FolderBytes(), folder);
    }
}

TEST_F(MaintenanceResetPairTest, AResetTheMouseDidNotAcknowledgeIsSaidAndTheProfileIsStillReset) {
    sim::Options options;
    // The mouse takes the reset frame without acknowledging it.
    options.neverAcknowledge = true;
    Start(options);
    MakeProfilesTheUsers();
    Click(kMsgFactoryReset);
    EXPECT_EQ(ModalCount("CProgressBarDlg"), 1);
    EXPECT_EQ(NoticesSaying(kTextNotAcknowledged).size(), 1u);
    // Despite the missing acknowledgement, the current profile holds the defaults for the store's
    // sensor, with the user's name kept.
    ProfileImage expected = Defaults(kCurrentSlot, store().sensorId());
    expected.SetPairValue(kPairProfileName, u"Mine 2");
    EXPECT_EQ(store().profile(kCurrentSlot), expected);
}

// ---- pairing ---------------------------------------------------------------------------------

TEST_F(MaintenanceResetPairTest, PairingShowsPairedOnceTheReceiverReportsTheMouseOnline) {
    sim::Options options;
    options.plugged = {ConnectionMode::Receiver};
    options.pairingFindsMouse = false;  // it comes online only when the test says so
    Start(options);
    // The virtual receiver reports the mouse online before pairing starts.
    ASSERT_TRUE(OnlineThroughReceiver());
    mouse->ClearTransfers();

    std::vector<QString> statuses;
    ScriptPairing([&](CParingDlg& pairing) {
        // The pairing dialog must not take an entry in the open-dialog table.
        EXPECT_EQ(ui::OpenDialogTable::At(0), nullptr) << "not in the open-dialog table";
        statuses.push_back(pairing.statusText());
        // Space starts pairing: one request to the receiver, then the tick timer at kTickMs.
        SendKey(pairing, Qt::Key_Space);
        EXPECT_EQ(pairing.state(), CParingDlg::State::Waiting);
        EXPECT_EQ(PairingRequests(), 1);
        EXPECT_EQ(pairing.TimerInterval(CParingDlg::kTickTimer), CParingDlg::kTickMs);
        statuses.push_back(pairing.statusText());
        // The receiver reports the mouse offline while it pairs.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !OnlineThroughReceiver(); }));
        // Two ticks step the waiting text through kTextPairWaiting + 1 and + 2.
        for (int tick = 0; tick < 2; ++tick) {
            pairing.FireTimer(CParingDlg::kTickTimer);
            statuses.push_back(pairing.statusText());
        }
        mouse->SetOnlineThroughReceiver(true);
        ASSERT_TRUE(ProcessEventsUntil([&] { return OnlineThroughReceiver(); }));
        // The first tick after the mouse is back online ends the wait as Paired and stops the
        // timer.
        pairing.FireTimer(CParingDlg::kTickTimer);
        statuses.push_back(pairing.statusText());
        EXPECT_EQ(pairing.state(), CParingDlg::State::Paired);
        EXPECT_FALSE(pairing.IsTimerActive(CParingDlg::kTickTimer));
        // Starting again after success does nothing.
        pairing.SendMessage(CParingDlg::kIdStart, 0, ui::kNoticeClicked);
        EXPECT_EQ(pairing.state(), CParingDlg::State::Paired);
        EXPECT_EQ(PairingRequests(), 1);
        // Enter is swallowed; Escape closes.
        SendKey(pairing, Qt::Key_Return);
        EXPECT_EQ(pairingEnded, 0);
        SendKey(pairing, Qt::Key_Escape);
        EXPECT_EQ(pairingEnded, 1);
    });
    OpenPairing();
    ASSERT_EQ(ModalCount("CParingDlg"), 1);
    // The statuses in order: idle, then waiting at ticks 0, 1 and 2, then paired.
    const std::vector<QString> expected = {Text(kTextPairStart), Text(kTextPairWaiting),
                                           Text(kTextPairWaiting + 1), Text(kTextPairWaiting + 2),
                                           Text(kTextPaired)};
    EXPECT_EQ(statuses, expected);
}

TEST_F(MaintenanceResetPairTest, ThePairedMouseOfTheVirtualReceiverIsSeenAtTheFirstTick) {
    sim::Options options;
    options.plugged = {ConnectionMode::Receiver};
    Start(options);
    ScriptPairing([&](CParingDlg& pairing) {
        // Records the count first, because the receiver sends two reports, offline and then
        // online, before the tick can see the pairing.
        const int applied = window->reportsApplied();
        pairing.SendMessage(CParingDlg::kIdStart, 0, ui::kNoticeClicked);
        // Offline while the receiver pairs, then online again.
        ASSERT_TRUE(ProcessEventsUntil(
            [&] { return window->reportsApplied() >= applied + 2 && OnlineThroughReceiver(); }));
        // A single tick is enough once the mouse is back online.
        pairing.FireTimer(CParingDlg::kTickTimer);
        EXPECT_EQ(pairing.statusText(), Text(kTextPaired));
        EXPECT_EQ(pairing.state(), CParingDlg::State::Paired);
    });
    OpenPairing();
    EXPECT_EQ(PairingRequests(), 1);
}

TEST_F(MaintenanceResetPairTest, PairingTimesOutAfter26TicksAndARestartDoesNotResend) {
    sim::Options options;
    options.plugged = {ConnectionMode::Receiver};
    options.pairingFindsMouse = false;
    Start(options);
    ScriptPairing([&](CParingDlg& pairing) {
        // Start is called directly here; Space elsewhere leads to the same waiting state.
        pairing.Start();
        ASSERT_TRUE(ProcessEventsUntil([&] { return !OnlineThroughReceiver(); }));
        // A second start while waiting changes nothing.
        pairing.FireTimer(CParingDlg::kTickTimer);
        pairing.Start();
        // The second Start neither resets the tick count nor sends another request.
        EXPECT_EQ(pairing.ticks(), 1);
        for (int tick = 2; tick <= CParingDlg::kLastWaitingTick; ++tick) {
            pairing.FireTimer(CParingDlg::kTickTimer);
            // The waiting text cycles with the tick: tick 2 gives + 2, tick 3 gives + 0, tick 4
            // gives + 1.
            ASSERT_EQ(pairing.statusText(), Text(kTextPairWaiting + tick % 3)) << tick;
        }
        EXPECT_EQ(pairing.state(), CParingDlg::State::Waiting);
        pairing.FireTimer(CParingDlg::kTickTimer);  // the 26th
        EXPECT_EQ(pairing.statusText(), Text(kTextPairTimedOut));
        EXPECT_EQ(pairing.state(), CParingDlg::State::TimedOut);
        EXPECT_FALSE(pairing.IsTimerActive(CParingDlg::kTickTimer));

        // Again: the wait starts over, the receiver is not asked again.
        SendKey(pairing, Qt::Key_Space);
        EXPECT_EQ(pairing.state(), CParingDlg::State::Waiting);
        // The restart puts the count back to 0 and arms the timer again, without another request.
        EXPECT_EQ(pairing.ticks(), 0);
        EXPECT_TRUE(pairing.IsTimerActive(CParingDlg::kTickTimer));
        pairing.FireTimer(CParingDlg::kTickTimer);
        EXPECT_EQ(pairing.statusText(), Text(kTextPairWaiting + 1));
        // Cancel closes the dialog from the waiting state.
        pairing.SendMessage(ui::kMsgCancel, 0, ui::kNoticeClicked);
        EXPECT_EQ(pairingEnded, 1);
    });
    OpenPairing();
    // Over the whole run, including the restart, the receiver got exactly one pairing request.
    EXPECT_EQ(PairingRequests(), 1);
}

TEST_F(MaintenanceResetPairTest, OnlineThroughTheReceiverNeedsTheReceiverAndItsReport) {
    struct Case {
        const char* name;
        std::vector<ConnectionMode> plugged;
        bool receiverOffline;
        bool expected;
    };
    // Online through the receiver needs the receiver plugged and its report saying online. The
    // cable alone is not enough.
    const Case cases[] = {
        {"the cable alone", {ConnectionMode::Wired}, false, false},
        {"the receiver, the mouse online", {ConnectionMode::Receiver}, false, true},
        {"cable and receiver, the mouse offline there",
         {ConnectionMode::Wired, ConnectionMode::Receiver},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        mouse.reset();
        sim::Options options;
        options.plugged = c.plugged;
        Start(options);
        if (c.receiverOffline) {
            mouse->SetOnlineThroughReceiver(false);
            // Waits until the offline report has reached the device state.
            ASSERT_TRUE(ProcessEventsUntil([&] { return !window->deviceState().mouseOnline; }));
        }
        EXPECT_EQ(OnlineThroughReceiver(), c.expected);
    }
}

// ---- gallery ---------------------------------------------------------------------------------

TEST_F(MaintenanceResetPairTest, GalleryOfTheResetAndPairingDialogsAtEachScale) {
    for (const double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        window.reset();
        mouse.reset();
        Start({}, scale);

        // Built directly rather than through the modal hook, so it can be rendered without being
        // run.
        CFirmwareResetDlg reset(window->context(), window.get());
        reset.Initialize();
        EXPECT_TRUE(PictureOf(reset).save(GalleryPath("maintenance-reset", scale)));

        bool online = false;
        // The pairing check reads `online`, which the test flips to drive the dialog from waiting
        // to paired.
        CParingDlg pairing(window->context(), window.get(), [&online] { return online; });
        pairing.Initialize();
        EXPECT_TRUE(PictureOf(pairing).save(GalleryPath("maintenance-pairing-idle", scale)));
        pairing.Start();
        pairing.FireTimer(CParingDlg::kTickTimer);
        EXPECT_TRUE(PictureOf(pairing).save(GalleryPath("maintenance-pairing-waiting", scale)));
        online = true;
        pairing.FireTimer(CParingDlg::kTickTimer);
        EXPECT_TRUE(PictureOf(pairing).save(GalleryPath("maintenance-pairing-paired", scale)));

        online = false;
        CParingDlg timedOut(window->context(), window.get(), [&online] { return online; });
        timedOut.Initialize();
        timedOut.Start();
        // Fires kLastWaitingTick + 1 times, counting from 0, which ends the wait as timed out.
        for (int tick = 0; tick <= CParingDlg::kLastWaitingTick; ++tick) {
            timedOut.FireTimer(CParingDlg::kTickTimer);
        }
        ASSERT_EQ(timedOut.state(), CParingDlg::State::TimedOut);
        EXPECT_TRUE(PictureOf(timedOut).save(GalleryPath("maintenance-pairing-timed-out", scale)));
    }
}

}  // namespace
}  // namespace tarvex::app::test
