// The window at start-up and when minimised: it never vanishes without a tray to bring it back,
// its captions come from the shipped language files when the data folder has none or a broken
// one, and what the start-up could not read is told once, on top of the window and on the
// standard error.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "AppFixture.h"
#include "app/AppIds.h"
#include "app/CTarvexApp.h"
#include "storage/CStdioFileEx.h"
#include "storage/ProfileFile.h"
#include "support/Bytes.h"
#include "ui/controls/CStaticText.h"
#include "ui/dialogs/CAttentionDlg.h"

namespace tarvex::app::test {
namespace {

namespace fsys = std::filesystem;
using tarvex::test::ReadBytes;
using tarvex::test::Utf16File;
using tarvex::test::WriteBytes;

constexpr int kTextFilesNotRead = 317;
constexpr int kTextFilesNotSaved = 318;

class StartupFiles : public AppTest {
  protected:
    // Starts the window as Start() does, with the environment changed by `adjust` first.
    void StartWith(const std::function<void(AppEnvironment&)>& adjust) {
        mouse = std::make_unique<sim::VirtualMouse>(clock, sim::Options{});
        AppEnvironment environment;
        environment.programFolder = TARVEX_PROGRAM_DIR;
        environment.dataFolder = dir.DataFolder();
        environment.backend = mouse.get();
        environment.clock = &clock;
        environment.uiScale = 1.0;
        environment.useTray = false;
        adjust(environment);
        window = std::make_unique<CTarvexDlg>(environment);
        window->OnInitDialog();
    }

    fsys::path Config() const { return dir.path() / "config"; }
    // The notices on top of the window.
    QList<ui::CAttentionDlg*> Notices() const { return window->findChildren<ui::CAttentionDlg*>(); }
    // An options set for the program on the virtual mouse in this test's data folder.
    AppOptions ProgramOptions() const {
        AppOptions options;
        options.simulate = true;
        options.simulated = {ConnectionMode::Wired};
        options.virtualClock = true;
        options.dataDir = QString::fromStdString(dir.path().string());
        return options;
    }
    static QString UniqueName() {
        return "tarvex-test-" + QUuid::createUuid().toString(QUuid::Id128);
    }
};

TEST_F(StartupFiles, MinimisingHidesToTheTrayOnlyWhileThereIsOne) {
    struct Case {
        const char* desktop;
        bool trayAtStart;
        bool trayWhenMinimising;
        bool hidden;  // else minimised on the task bar, still visible
    };
    const Case cases[] = {
        {"no tray", false, false, false},
        {"a tray", true, true, true},
        {"a tray that went away", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop);
        bool tray = c.trayAtStart;
        StartWith([&](AppEnvironment& environment) {
            environment.useTray = true;
            environment.trayAvailable = [&tray] { return tray; };
        });
        window->show();
        tray = c.trayWhenMinimising;
        Click(kMsgMinimise);
        EXPECT_EQ(window->isVisible(), !c.hidden);
        EXPECT_EQ(window->isMinimized(), !c.hidden);
        EXPECT_FALSE(window->ended());

        // A show request brings it back either way.
        window->SendMessage(kMsgShowRequest, 0, 0);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        window.reset();
    }
}

TEST_F(StartupFiles, StartingMinimisedWithoutATrayLeavesTheWindowOnTheTaskBar) {
    InstallLanguageFiles();
    AppOptions options = ProgramOptions();
    options.minimized = true;
    CTarvexApp app(options, UniqueName());
    ASSERT_TRUE(app.CreateMainWindow());
    app.ShowMainWindow();  // the offscreen desktop has no tray
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_TRUE(app.window()->isMinimized());
}

TEST_F(StartupFiles, AFolderWithoutLanguageFilesGetsTheShippedOnesAndTheirCaptions) {
    Start({}, 1.0, /*languageFiles=*/false);
    for (const char* name : {"LanSetting.ini", "Lan_EN.txt", "Lan.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBytes(Config() / name), ReadBytes(fsys::path(TARVEX_LANGUAGE_DIR) / name));
    }
    EXPECT_EQ(window->LanguageText(0), "English");
    EXPECT_EQ(window->language().font.face, u"Tahoma");
    for (const int header : {kHeaderDpi, kHeaderLighting, kHeaderRate}) {
        EXPECT_FALSE(window->FindControl(header)->GetText().isEmpty()) << header;
    }
    // A first start is nothing to warn about.
    EXPECT_TRUE(window->startupNotices().empty());
    window->ShowStartupNotices();
    EXPECT_TRUE(Notices().empty());
}

TEST_F(StartupFiles, ABrokenLanguageFileIsKeptAndTheShippedCopyIsShownInstead) {
    struct Case {
        const char* what;
        std::string bytes;  // the user's Lan_EN.txt
        const char* told;
    };
    const Case cases[] = {
        {"empty", "", "is empty"},
        {"malformed", Utf16File(u"[Setting]\n0=English\n=oops\n"), "breaks off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstallLanguageFiles();
        WriteBytes(Config() / "Lan_EN.txt", c.bytes);
        Start({}, 1.0, /*languageFiles=*/false);
        EXPECT_EQ(ReadBytes(Config() / "Lan_EN.txt"), c.bytes);
        EXPECT_EQ(window->LanguageText(0), "English");
        EXPECT_FALSE(window->LanguageText(kTextFilesNotRead).isEmpty());
        ASSERT_EQ(window->startupNotices().size(), 1u);
        const std::string& line = window->startupNotices().front();
        EXPECT_NE(line.find((Config() / "Lan_EN.txt").string() + " " + c.told), std::string::npos)
            << line;
        window.reset();
    }
}

TEST_F(StartupFiles, AnUnreadableMacroLibraryIsTold) {
    struct Case {
        const char* planted;
        std::function<void(const fsys::path&)> plant;
        const char* told;
    };
    const Case cases[] = {
        {"a damaged file",
         [](const fsys::path& p) { WriteBytes(p, Utf16File(u"[MacroLibrary]\nbroken\n")); },
         "MacroLibraryFile.mlf: line 2: "},
        {"a folder", [](const fsys::path& p) { fsys::create_directory(p); },
         "MacroLibraryFile.mlf is a directory"},
    };
    fsys::create_directories(Config());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planted);
        c.plant(Config() / "MacroLibraryFile.mlf");
        const bool damagedFile = fsys::is_regular_file(Config() / "MacroLibraryFile.mlf");
        const std::string before = damagedFile ? ReadBytes(Config() / "MacroLibraryFile.mlf") : "";
        Start();
        ASSERT_EQ(window->startupNotices().size(), 1u);
        EXPECT_NE(window->startupNotices().front().find(c.told), std::string::npos)
            << window->startupNotices().front();
        // A damaged file stays in use for what could be read, and a copy of all of it is kept
        // before a later save of the library could replace it; a folder is left alone.
        if (damagedFile) {
            EXPECT_EQ(ReadBytes(Config() / "MacroLibraryFile.mlf"), before);
            EXPECT_EQ(ReadBytes(Config() / "MacroLibraryFile.mlf.bad"), before);
            EXPECT_NE(window->startupNotices().front().find("a copy of the file was kept as "),
                      std::string::npos);
        } else {
            EXPECT_FALSE(fsys::exists(Config() / "MacroLibraryFile.mlf.bad"));
        }
        window.reset();
        fsys::remove_all(Config() / "MacroLibraryFile.mlf");
        fsys::remove_all(Config() / "MacroLibraryFile.mlf.bad");
    }
}

TEST_F(StartupFiles, NoticesAreShownOnceOnTopOfTheWindowAndWrittenToStandardError) {
    InstallLanguageFiles();
    WriteBytes(Config() / "Lan_EN.txt", "");
    WriteBytes(Config() / "MacroLibraryFile.mlf", Utf16File(u"[MacroLibrary]\n"));
    testing::internal::CaptureStderr();
    Start({}, 1.0, /*languageFiles=*/false);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    ASSERT_EQ(window->startupNotices().size(), 2u);
    for (const std::string& line : window->startupNotices()) {
        EXPECT_NE(stderrText.find("tarvex: " + line + "\n"), std::string::npos) << stderrText;
    }
    EXPECT_TRUE(Notices().empty());  // nothing is shown before the window is

    window->show();
    window->ShowStartupNotices();
    window->ShowStartupNotices();
    const auto notices = Notices();
    ASSERT_EQ(notices.size(), 1);
    const ui::CAttentionDlg& notice = *notices.front();
    EXPECT_TRUE(notice.isVisible());
    EXPECT_TRUE(notice.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(notice.title(), window->LanguageText(kTextAttentionTitle));
    EXPECT_EQ(notice.message(), window->LanguageText(kTextFilesNotRead) + "\n\n" +
                                    QString::fromStdString(window->startupNotices()[0]) + "\n\n" +
                                    QString::fromStdString(window->startupNotices()[1]));
    // The box grew to hold every line instead of cutting them off after two.
    EXPECT_GT(notice.height(), ui::CAttentionDlg::kDesignHeight);
    const ui::WinRect box = notice.FindControl(ui::CAttentionDlg::kIdMessage)->GetRect();
    const QRect needed = QFontMetrics(notice.FindControl(ui::CAttentionDlg::kIdMessage)->font())
                             .boundingRect(QRect(0, 0, box.Width(), 10000),
                                           Qt::AlignHCenter | Qt::TextWordWrap, notice.message());
    EXPECT_GE(box.Height(), needed.height());
    EXPECT_LE(box.bottom, notice.FindControl(ui::kMsgOk)->GetRect().top);

    // Closed, it does not come back.
    notices.front()->close();
    window->ShowStartupNotices();
    for (const ui::CAttentionDlg* left : Notices()) {
        EXPECT_FALSE(left->isVisible());
    }
}

TEST_F(StartupFiles, ASaveThatFailsIsToldOnceForEachFile) {
    Start();
    // The settings file turns into a folder while the program runs: the rename of the save
    // cannot replace it.
    fsys::remove(Config() / "config.ini");
    fsys::create_directory(Config() / "config.ini");
    for (int save = 0; save < 2; ++save) {
        window->CurrentImage().CurrentDPILevelValue = static_cast<std::uint8_t>(4 + save);
        window->SetWritePending(1);
        window->StartApplyTimer();
        RunApplyTimer();
        testing::internal::CaptureStderr();
        window->FireTimer(kTimerSave);
        const std::string stderrText = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(window->savePending());
        EXPECT_EQ(stderrText.find("config.ini could not be saved") != std::string::npos, save == 0)
            << stderrText;
    }
    const auto notices = Notices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.front()->message().startsWith(window->LanguageText(kTextFilesNotSaved)));
    EXPECT_NE(notices.front()->message().indexOf("config.ini could not be saved"), -1);
    // The profiles beside it were saved all the same.
    ProfileImage read;
    ASSERT_TRUE(ParseProfileFile(dir.File("config/default0.psf"), read));
    EXPECT_EQ(read.CurrentDPILevelValue, 5);
}

TEST_F(StartupFiles, AskedToEndFromOutsideItEndsLikeTheTrayExitAndSaves) {
    InstallLanguageFiles();
    CTarvexApp app(ProgramOptions(), UniqueName());
    ASSERT_TRUE(app.CreateMainWindow());
    app.WatchEndRequests();
    CTarvexDlg& running = *app.window();
    // A change the mouse's own reports (the virtual mouse's demonstration runs) cannot touch.
    running.CurrentImage().SetPairValue(kPairProfileName, u"Saved when asked to end");
    running.SetWritePending(1);
    running.StartApplyTimer();
    running.FireTimer(kTimerApply);
    ASSERT_TRUE(running.savePending());

    // As a logout or `kill` does: the request arrives through the event loop.
    std::raise(SIGTERM);
    EXPECT_TRUE(ProcessEventsUntil([&running] { return running.ended(); }));
    running.OnDestroy();
    ProfileImage read;
    ASSERT_TRUE(ParseProfileFile(dir.File("config/default0.psf"), read));
    EXPECT_EQ(read.PairValue(kPairProfileName), u"Saved when asked to end");
}

TEST_F(StartupFiles, TheScreenshotRunTellsTheNoticesOnStandardErrorOnly) {
    InstallLanguageFiles();
    WriteBytes(Config() / "MacroLibraryFile.mlf", Utf16File(u"[MacroLibrary]\n"));
    AppOptions options = ProgramOptions();
    options.screenshot = QString::fromStdString((dir.path() / "shot.png").string());
    CTarvexApp app(options, UniqueName());
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.InitInstance(), 0);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        stderrText.find("tarvex: " + (Config() / "MacroLibraryFile.mlf").string() + ": line 2: "),
        std::string::npos)
        << stderrText;
    EXPECT_TRUE(app.window()->findChildren<ui::CAttentionDlg*>().empty());
    EXPECT_TRUE(fsys::exists(dir.path() / "shot.png"));
}

}  // namespace
}  // namespace tarvex::app::test
